// A rich-text box (RichEdit 4.1) that shows RTF loaded from a stream.
#pragma once

#include "gui/Control.h"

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
    void SetReadOnly(bool value);
    bool ReadOnly() const;

    bool SetProperty(const std::string& name, const std::string& value) override;
};
