// A top-level window: border style, position, the form events, showing and
// closing. Its controls come from a layout (FormLayout.h).
#pragma once

#include "gui/Control.h"

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter };

class TForm : public TWinControl {
public:
    const char* ClassName() const override { return "TForm"; }
    ~TForm() override;

    TNotifyEvent OnCreate, OnShow, OnDestroy;
    TCloseEvent OnClose;

    void SetClientWidth(int value);
    void SetClientHeight(int value);
    void SetBorderStyle(TFormBorderStyle style);
    // Which of the caption's buttons show besides the system menu.
    void SetBorderIcons(bool minimize, bool maximize);
    void SetPosition(TPosition position) { FPosition = position; }
    void SetBounds(int left, int top, int width, int height) override;

    // Shows the window (placed by Position the first time); OnShow follows
    // when it was hidden.
    void Show();
    void SetVisible(bool value) override;
    // Asks the form to close: OnClose decides what happens.
    void Close();
    // The form that ends the program when it closes.
    void SetMainForm(bool value);

    // The control of that name among all of the form's controls, or null.
    TControl* FindControl(const std::string& name) const;

    // Raised by CreateForm after construction and by the form's deleter
    // before destruction, so that handlers see the complete object.
    void DoCreate() { Raise(OnCreate); }
    void DoDestroy() { Raise(OnDestroy); }

    bool Loading() const override { return FLoading; }
    // While the layout is read, the border and size it sets are applied to
    // the window once, when it is read.
    void SetLoading(bool value);
    int ClientWidth() const override;
    int ClientHeight() const override;

    bool SetProperty(const std::string& name, const std::string& value) override;
    TNotifyEvent* FindEvent(const std::string& name) override;
    TCloseEvent* FindCloseEvent(const std::string& name) { return name == "OnClose" ? &OnClose : nullptr; }
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

protected:
    TForm();

private:
    void DoClose();
    void MoveToPosition();
    void ApplyStyle();

    TPosition FPosition = TPosition::poDesigned;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    int FClientWidth = 0, FClientHeight = 0;
    bool FMinimizeBox = true, FMaximizeBox = true;
    bool FPlaced = false, FMainForm = false, FLoading = false, FStylePending = false;
};

// Owns a form; raises OnDestroy before the form is deleted.
struct TFormDeleter {
    void operator()(TForm* form) const;
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// Creates a form of class T and then raises its OnCreate.
template <class T>
TFormPtr<T> CreateForm() {
    TFormPtr<T> form(std::make_unique<T>().release());
    form->DoCreate();
    return form;
}
