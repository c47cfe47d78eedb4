// The progress window: borderless layout, margins that follow the width,
// immediate repaint and freeing on close.
#include "GuiTesting.h"

#include "installer/form_Progress.h"

#include <gtest/gtest.h>

namespace {
class ProgressForm : public ::testing::Test, public TGuiFixture {
protected:
    TFormPtr<TProgressForm> Form = CreateForm<TProgressForm>();

    int RightGap(const TControl& control) const { return ClientSize(*Form->Panel).cx - WindowBounds(control).Left - WindowBounds(control).Width; }
};
}  // namespace

TEST_F(ProgressForm, BorderlessWithItsControls) {
    HWND window = static_cast<HWND>(Form->Handle());
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_EQ(ClientSize(*Form).cx, 517);
    EXPECT_EQ(ClientSize(*Form).cy, 49);
    EXPECT_EQ(WindowBounds(*Form->Panel), (TBounds{0, 0, 517, 49}));
    EXPECT_TRUE(GetWindowLongW(static_cast<HWND>(Form->Panel->Handle()), GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(WindowBounds(*Form->InfoText), (TBounds{8, 4, 473, 14}));
    EXPECT_EQ(WindowBounds(*Form->ProgressBar), (TBounds{8, 22, 473, 17}));
    EXPECT_EQ(Form->ProgressBar->Min(), 0);
    EXPECT_EQ(Form->ProgressBar->Max(), 100);
    EXPECT_EQ(Form->InfoText->Alignment, TAlignment::taCenter);
}

TEST_F(ProgressForm, ANarrowWindowKeepsTheMargins) {
    const int textGap = RightGap(*Form->InfoText), barGap = RightGap(*Form->ProgressBar);
    Form->SetWidth(250);
    EXPECT_EQ(WindowBounds(*Form->Panel).Width, 250);
    for (const TControl* control : {static_cast<TControl*>(Form->InfoText), static_cast<TControl*>(Form->ProgressBar)})
        EXPECT_EQ(WindowBounds(*control).Left, 8) << control->Name;
    EXPECT_EQ(RightGap(*Form->InfoText), textGap);
    EXPECT_EQ(RightGap(*Form->ProgressBar), barGap);
    EXPECT_EQ(WindowBounds(*Form->InfoText).Width, ClientSize(*Form->Panel).cx - 8 - textGap);
}

TEST_F(ProgressForm, SetProgressPaintsAtOnceAndAnEmptyTextKeepsTheCaption) {
    Form->Show();
    Form->SetProgress(0, "Testing the connection");
    EXPECT_EQ(RealText(*Form->InfoText), "Testing the connection");
    Form->InfoText->Invalidate();
    Form->ProgressBar->Invalidate();
    Form->SetProgress(40, "");
    EXPECT_EQ(RealText(*Form->InfoText), "Testing the connection");
    EXPECT_EQ(SendMessageW(static_cast<HWND>(Form->ProgressBar->Handle()), PBM_GETPOS, 0, 0), 40);
    // Nothing is left for the message loop to paint.
    EXPECT_FALSE(GetUpdateRect(static_cast<HWND>(Form->ProgressBar->Handle()), nullptr, FALSE));
    Form->InfoText->Invalidate();
    Form->SetProgress(50, "Almost");
    EXPECT_FALSE(GetUpdateRect(static_cast<HWND>(Form->InfoText->Handle()), nullptr, FALSE));
}

TEST_F(ProgressForm, ClosingFreesTheWindow) {
    Form->Show();
    HWND window = static_cast<HWND>(Form->Handle());
    Form->Close();
    EXPECT_FALSE(IsWindow(window));
    Form->SetProgress(100, "after the window is gone");  // harmless
    EXPECT_EQ(Form->InfoText->Handle(), nullptr);
}
