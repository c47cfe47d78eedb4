// A rich-text box (RichEdit 4.1) that shows RTF loaded from a stream.
#pragma once

#include "gui/Control.h"

#include <optional>

class TStream;

class TRichMemo : public TControl {
public:
    explicit TRichMemo(TWinControl* parent);
    const char* ClassName() const override { return "TRichMemo"; }

    // Replaces the content with the RTF text read from the stream's
    // position to its end; raises Exception when it is no rich text.
    void LoadRichText(TStream& source);
    void Clear();
    // The content as plain text, lines ending with CR LF.
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }
    void SetCaption(const std::string& text) override;
    void SetReadOnly(bool value);
    bool ReadOnly() const;
    // Whether the memo is a RichEdit window (its library loaded): not before
    // the first text is set or loaded. On a page not shown yet, the RichEdit
    // window is made with the page, with that text.
    bool RichEditCreated() const;

    bool SetProperty(const std::string& name, const std::string& value) override;
    bool WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override;

protected:
    void WindowCreated() override;

private:
    // Raises Exception when the rich-text library cannot be loaded.
    void CreateRichEdit();

    bool FRichEdit = false;
    bool FReadOnly = true;
    std::optional<bool> FScrollBar;  // as the layout asked, replayed on the RichEdit window
};
