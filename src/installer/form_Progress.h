// A small borderless window with one line of text and a progress bar,
// shown while a blocking step runs.
#pragma once

#include "gui/Form.h"
#include "gui/FormLayout.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/ProgressBar.h"

#include <cstdint>
#include <string>

class TProgressForm : public TForm {
public:
    TProgressForm();
    const char* ClassName() const override { return "TProgressForm"; }
    static const TFormBindings& Bindings();

    // Shows the text (unless empty) and the position at once, without
    // waiting for the message loop.
    void SetProgress(int32_t position, const std::string& text);

    TPanel* Panel = nullptr;
    TLabel* InfoText = nullptr;
    TProgressBar* ProgressBar = nullptr;

    void FormClose(TObject* Sender, TCloseAction& Action);
};
