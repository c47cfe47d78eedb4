#include "updater/Updater_Main.h"

#include "updater/Updater_Run.h"

std::string TUpdaterForm::Directory;

TUpdaterForm::TUpdaterForm() {
    LoadFormLayout(*this, "TUpdaterForm", Bindings());
}

const TFormBindings& TUpdaterForm::Bindings() {
    using F = TUpdaterForm;
    static const TFormBindings bindings = SharedBindings()
        .Field("Button_Update", &F::Button_Update)
        .Field("Button_Close", &F::Button_Close)
        .Handler("FormCreate", &F::FormCreate)
        .Handler("Button_UpdateClick", &F::Button_UpdateClick)
        .Handler("Button_CloseClick", &F::Button_CloseClick);
    return bindings;
}

void TUpdaterForm::FormCreate(TObject*) {
    FRecordRead = Prepare(Directory, "UPDATER_TITLE", "UPDATER_EXPLANATION", "UPDATER_ERROR");
    Button_Update->SetCaption(Text("UPDATER_START"));
    Button_Close->SetCaption(Text("UPDATER_CLOSE"));
    Button_Update->SetEnabled(FRecordRead);
}

void TUpdaterForm::Button_UpdateClick(TObject*) {
    if (Busy() || !FRecordRead) return;
    Button_Update->SetEnabled(false);
    bool done = false;
    Guarded([this, &done] { done = Update(); });
    Button_Update->SetCaption(Text(done ? "UPDATER_START" : "UPDATER_RETRY"));
    Button_Update->SetEnabled(!done);
}

bool TUpdaterForm::Update() {
    ListBox->Clear();
    TUpdateRun run(FRecord, [this](int32_t percent, const std::string& message) { Line(percent, message); },
                   Language(), UpdateServerUrl);
    try {
        switch (run.Run()) {
            case TUpdateResult::UpToDate:
                Line(100, Text("UPDATER_UPTODATE"));
                return true;
            case TUpdateResult::Updated:
                Line(100, Text("UPDATER_FINISHED"));
                return true;
            case TUpdateResult::DownloadFailed:
                Line(100, Text("UPDATER_FAILED"));
                return false;
        }
    } catch (const std::exception& e) {
        Line(100, Text("UPDATER_FAILED"));
        Line(100, e.what());
    }
    return false;
}

void TUpdaterForm::Button_CloseClick(TObject*) { Close(); }
