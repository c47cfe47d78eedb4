#include "settings/Installer_ProgramForm.h"

#include "packages/Unit_PNGWrapper.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "gui/Application.h"
#include "settings/Installer_Language.h"

TInstalledProgramForm::TInstalledProgramForm()
    : FLanguageHandler(std::make_unique<TInstallerLanguageHandler>()) {
    OnClose = [this](TObject* sender, TCloseAction& action) { CloseQuery(sender, action); };
}

TInstalledProgramForm::~TInstalledProgramForm() = default;

TFormBindings TInstalledProgramForm::SharedBindings() {
    using F = TInstalledProgramForm;
    return TFormBindings()
        .Field("Panel_Header", &F::Panel_Header)
        .Field("PaintBox", &F::PaintBox)
        .Field("Bevel_Header", &F::Bevel_Header)
        .Field("Label_Header", &F::Label_Header)
        .Field("Label_Explanation", &F::Label_Explanation)
        .Field("ProgressBar", &F::ProgressBar)
        .Field("ListBox", &F::ListBox)
        .Handler("PaintBoxPaint", &F::PaintBoxPaint);
}

bool TInstalledProgramForm::Prepare(const std::string& directory, const std::string& titleKey,
                                    const std::string& explanationKey, const std::string& errorKey) {
    if (ResourceExists("INSTALLER", "PNG")) {
        FHeaderImage = std::make_unique<TPNGWrapper>();
        FHeaderImage->LoadFromResource("INSTALLER");
    }
    std::string failure;
    try {
        FRecord.Load(directory);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    FLanguageHandler->LoadFromFile(IncludeTrailingPathDelimiter(directory) + "language.dat");
    FLanguage = FLanguageHandler->FindById(FRecord.LanguageId);
    SetCaption(Text(titleKey));
    Label_Header->SetCaption(Text(titleKey));
    Label_Explanation->SetCaption(Text(explanationKey));
    if (failure.empty()) return true;
    Line(0, Format(Text(errorKey), {failure}));
    return false;
}

std::string TInstalledProgramForm::Text(const std::string& key) const {
    return FLanguage ? FLanguage->GetString(key) : std::string();
}

void TInstalledProgramForm::Line(int percent, const std::string& text) {
    ProgressBar->SetPosition(percent);
    if (!text.empty()) {
        ListBox->Add(text);
        ListBox->Repaint();
    }
    // Keeps the window painted and responsive during the long steps.
    TApplication::ProcessMessages();
}

void TInstalledProgramForm::PaintBoxPaint(TObject*) {
    if (FHeaderImage) FHeaderImage->Draw(PaintBox->Canvas(), 0, 0);
}

void TInstalledProgramForm::CloseQuery(TObject*, TCloseAction& action) {
    if (!FBusy) return;
    FCloseRequested = true;
    action = TCloseAction::caNone;
}
