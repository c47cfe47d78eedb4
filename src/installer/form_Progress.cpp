#include "installer/form_Progress.h"

TProgressForm::TProgressForm() { LoadFormLayout(*this, "TProgressForm", Bindings()); }

const TFormBindings& TProgressForm::Bindings() {
    using F = TProgressForm;
    static const TFormBindings bindings = TFormBindings()
        .Field("Panel", &F::Panel)
        .Field("InfoText", &F::InfoText)
        .Field("ProgressBar", &F::ProgressBar)
        .CloseHandler("FormClose", &F::FormClose);
    return bindings;
}

void TProgressForm::SetProgress(int32_t position, const std::string& text) {
    if (!text.empty()) {
        InfoText->SetCaption(text);
        InfoText->Repaint();
    }
    ProgressBar->SetPosition(position);
    ProgressBar->Repaint();
}

// A progress window closed by the user or the system is gone for good.
void TProgressForm::FormClose(TObject*, TCloseAction& Action) { Action = TCloseAction::caFree; }
