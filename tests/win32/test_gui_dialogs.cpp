// The message box, the default exception report, the folder dialog and the
// processing of pending messages.
#include "GuiTesting.h"

#include "platform/Exceptions.h"
#include "gui/Button.h"
#include "gui/Dialogs.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Adds nothing to TForm; controls are put on it with CreateChild.
class TPlainForm : public TForm {};

class GuiDialogs : public ::testing::Test {
protected:
    // Declared before Application, so it is constructed first and destroyed last.
    TInstallerModules Modules;
    TApplication Application;
    void SetUp() override {
        Application.Initialize();
        Application.Title = "vorlume Installer";
    }
};
}  // namespace

TEST_F(GuiDialogs, MessageDlgShowsTheTextUnderTheApplicationsTitle) {
    // Set up before the call, because MessageDlg does not return until its box is answered. The
    // IDNO given here comes back as mrNo, and the same object tells afterwards what the box
    // showed.
    TDialogAnswer answer(IDNO);
    EXPECT_EQ(MessageDlg("Connected directly", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo),
              TModalResult::mrNo);
    EXPECT_TRUE(answer.Seen);
    EXPECT_EQ(answer.Title, "vorlume Installer");
    EXPECT_EQ(answer.Text, "Connected directly");
}

TEST_F(GuiDialogs, AnEscapedExceptionIsShownInAMessageBox) {
    TPlainForm form;
    auto& button = form.CreateChild<TButton>();
    button.SetBounds(0, 0, 80, 25);  // a click needs an area to land in
    // No exception hook is set in this fixture, so what is thrown here ends in the default report,
    // which takes its title from Application.Title.
    button.OnClick = [](TObject*) { throw Exception("Cannot write the settings"); };
    TDialogAnswer answer(IDOK);
    // SendMessageW returns only after the click is handled, the message box included, so the
    // answer can be checked on the next line.
    SendMessageW(static_cast<HWND>(button.Handle()), BM_CLICK, 0, 0);
    EXPECT_TRUE(answer.Seen);
    EXPECT_EQ(answer.Title, "vorlume Installer");
    EXPECT_EQ(answer.Text, "Cannot write the settings");
}

TEST_F(GuiDialogs, FolderDialogShowsItsTitleAndCancelChangesNothing) {
    TSelectDirectoryDialog dialog;
    dialog.Title = "Choose the installation directory";
    dialog.InitialDir = "C:\\windows\\";
    dialog.Options = ofCreatePrompt | ofShareAware;
    // A marker value: after a cancelled Execute it must still be here.
    dialog.FileName = "unchanged";
    TDialogAnswer answer(IDCANCEL);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(answer.Seen);
    EXPECT_EQ(answer.Title, "Choose the installation directory");
    EXPECT_EQ(dialog.FileName, "unchanged");
}

TEST_F(GuiDialogs, MessageDlgBelongsToTheGivenWindowElseToTheActiveOne) {
    TPlainForm owner, active;
    owner.Show();
    active.Show();
    // The first round names owner while another window is active, the second names none and must
    // fall back to the active window.
    for (const TControl* given : {static_cast<const TControl*>(&owner), static_cast<const TControl*>(nullptr)}) {
        // Activated again in each round, since a message box takes the activation while it is up.
        SetActiveWindow(static_cast<HWND>(active.Handle()));
        const HWND activeWindow = GetActiveWindow();
        // If both were the same window, the owner check below could not tell the two rules apart.
        ASSERT_NE(activeWindow, static_cast<HWND>(owner.Handle()));
        TDialogAnswer answer(IDOK);
        MessageDlg("Connected directly", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK, given);
        EXPECT_TRUE(answer.Seen);
        EXPECT_EQ(answer.Owner, given ? static_cast<HWND>(owner.Handle()) : activeWindow);
    }
}

TEST_F(GuiDialogs, AFolderDialogThatCannotBeCreatedSaysSo) {
    // A thread without COM cannot create the dialog object.
    std::string message;
    // The exception is caught inside the thread because one that leaves a std::thread's function
    // ends the process. The join lets message be read afterwards without a race.
    std::thread([&message] {
        TSelectDirectoryDialog dialog;
        try {
            dialog.Execute();
        } catch (const Exception& e) {
            message = e.Message;
        }
    }).join();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // message begins with this text; the error code after it is left open.
    EXPECT_EQ(message.rfind("The directory dialog cannot be opened (0x", 0), 0u) << message;
}

TEST_F(GuiDialogs, ProcessMessagesDispatchesPendingMessagesAndKeepsAQuit) {
    TPlainForm form;
    int clicks = 0;
    auto& button = form.CreateChild<TButton>();
    button.OnClick = [&](TObject*) { ++clicks; };
    // The notification a button sends to its parent, with BN_CLICKED in the high word and the
    // button's handle in LPARAM. It is posted, not sent, so it waits in the queue until
    // ProcessMessages runs.
    PostMessageW(static_cast<HWND>(form.Handle()), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button.Handle()));
    // Windows hands out WM_QUIT only once the posted messages are gone, so the click is dispatched
    // before ProcessMessages meets the quit.
    PostQuitMessage(7);
    TApplication::ProcessMessages();
    EXPECT_EQ(clicks, 1);
    MSG msg;
    // The quit must still be there for the main loop to find, with its exit code 7 intact.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}
