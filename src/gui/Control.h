// The base of every control of the widget layer: one window per control,
// bounds and anchors, caption, enabled and visible state, font and colour.
// A container (TWinControl) owns its children and moves them by their
// anchors whenever its own size changes.
// A control on a page that has not been shown yet has no window: it keeps its
// state in its own fields, and its window is made from them when the page is
// first shown, or at once when something asks for its handle.
#pragma once

#include "platform/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

// Colours: system colours carry the high bit and the system colour index.
using TColor = uint32_t;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindow = 0x80000005;

struct TFontSpec {
    std::string Name;
    int Height = 0;
    bool Bold = false;
};

// A control's place in its parent's client area.
struct TLayoutBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TWinControl;
struct TCreateParams;

class TControl : public TObject {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;

    // The class name of the framework ("TButton"), as the layouts name it.
    virtual const char* ClassName() const = 0;

    std::string Name;
    TWinControl* Parent() const { return FParent; }
    // The window (an HWND), made now if it is still waiting for its page;
    // null once the window is gone.
    void* Handle() const;
    // Whether the window exists; asks for nothing to be made.
    bool HandleAllocated() const;

    // Bounds relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);

    virtual std::string Caption() const;
    virtual void SetCaption(const std::string& text);
    bool Enabled() const;
    void SetEnabled(bool value);
    // The control's own visibility flag (not whether its parents show).
    bool Visible() const;
    virtual void SetVisible(bool value);
    void SetFocus();
    bool Focused() const;
    // Paints the control now, without waiting for the message loop.
    void Repaint();
    void Invalidate();

    TColor Color() const;
    void SetColor(TColor color);
    void SetFont(const TFontSpec& font);
    // The font in effect: the control's own or the nearest parent's.
    void* FontHandle() const;

    // Sets a property by its layout name and text; false when the class has
    // no property of that name. Raises on a value it cannot take.
    virtual bool SetProperty(const std::string& name, const std::string& value);
    // Called once the layout has built all of the control's children.
    virtual void Loaded() {}
    // True while the form that holds the control reads its layout.
    virtual bool Loading() const;
    // The event of that layout name ("OnClick"), or null.
    virtual TNotifyEvent* FindEvent(const std::string& name);

    // Window messages of this control; true when handled.
    virtual bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // A notification (WM_COMMAND code) or WM_NOTIFY block of this control,
    // passed back to it by its parent.
    virtual bool Command(uint32_t code);
    virtual bool Notify(void* header, intptr_t& result);
    // Called when the window is destroyed, by the control or by Windows.
    void WindowDestroyed();

protected:
    explicit TControl(TWinControl* parent);
    // Keeps what the window is made of; makes it now unless the parent's
    // children wait for their page to be shown.
    void CreateHandle(const TCreateParams& params);
    // Replaces the window by one of another kind at the same place, with the
    // same visibility, state and tab order; the old window is destroyed.
    // Without a window yet, only the kind to make changes.
    void RecreateHandle(const TCreateParams& params);
    // Makes the window now (and its parents'), unless it is gone.
    void HandleNeeded();
    // The window if it exists, else null; makes nothing.
    void* WindowHandle() const;
    // Called when the window has been made from the kept state: a class
    // writes the rest of its own state into it.
    virtual void WindowCreated() {}
    // Sets or clears one style bit of the window, or of the one to be made.
    void ChangeStyle(uint32_t bit, bool value);
    // Raises an event with this control as sender; events stay silent while
    // the form's layout is being read.
    void Raise(const TNotifyEvent& event) {
        if (event && !Loading()) event(this);
    }
    // Background brush for the control's own painting.
    void* BackgroundBrush() const;
    bool FOwnClass = false;

private:
    friend class TWinControl;
    void ApplyFont(bool redraw);
    void RecordAnchorGaps();
    void FollowParentSize(int parentWidth, int parentHeight);
    // Makes the window from the kept state, in its place among its siblings.
    void MakeWindow();
    void PlaceInTabOrder();
    // Keeps new bounds; a container without a window moves its children.
    void KeepBounds(const TLayoutBounds& bounds);
    TLayoutBounds Bounds() const;

    TWinControl* FParent;
    // The window and the control's own font (none for the parent's font),
    // in typed holders that only the Win32 side sees.
    struct TWindowHandles;
    std::unique_ptr<TWindowHandles> FWin;
    TAnchors FAnchors = akLeft | akTop;
    int FRightGap = 0, FBottomGap = 0;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    // The state the window is made with; read and written while there is none.
    TLayoutBounds FBounds;
    std::string FCaption;
    bool FEnabled = true, FVisible = true;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    ~TWinControl() override;

    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls[index].get(); }

    // Creates a child control of class T, owned by this container.
    template <class T>
    T& CreateChild() {
        auto child = std::make_unique<T>(this);
        FNextChildBounds.reset();  // for this child only, whatever its class made of it
        T& result = *child;
        FControls.push_back(std::move(child));
        return result;
    }

    // The place the next child control's window is made at (by CreateChild
    // or a layout), instead of an empty rectangle moved right after.
    void PlaceNextChild(const TLayoutBounds& bounds) { FNextChildBounds = bounds; }

    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

protected:
    using TControl::TControl;
    // Moves the children after a change of the client size.
    virtual void AlignControls();
    // True while a new child is to wait for its window: this container has
    // none, or it (or a parent) is a page never shown.
    bool ChildrenWait() const;
    // True for a page that has not been shown yet.
    virtual bool WaitsForShow() const { return false; }
    // Makes the windows of every child still waiting, in order, depth first.
    void CreateChildWindows();

private:
    friend class TControl;
    std::vector<std::unique_ptr<TControl>> FControls;
    std::optional<TLayoutBounds> FNextChildBounds;
};

// Parsing of layout values shared by the control classes.
int LayoutInt(const std::string& value);
// "left,top,width,height"
TLayoutBounds LayoutBounds(const std::string& value);
bool LayoutBool(const std::string& value);
TAnchors LayoutAnchors(const std::string& value);
TColor LayoutColor(const std::string& value);
