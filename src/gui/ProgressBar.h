// A progress bar, range 0 to 100 unless set otherwise.
#pragma once

#include "gui/Control.h"

class TProgressBar : public TControl {
public:
    explicit TProgressBar(TWinControl* parent);
    const char* ClassName() const override { return "TProgressBar"; }

    int Position() const;
    void SetPosition(int value);
    void SetRange(int minimum, int maximum);
    int Min() const;
    int Max() const;

protected:
    void WindowCreated() override;

private:
    int FPosition = 0, FMin = 0, FMax = 100;  // until the window is made
};
