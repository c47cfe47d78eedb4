// A list of text lines.
#pragma once

#include "gui/Control.h"

class TListBox : public TControl {
public:
    explicit TListBox(TWinControl* parent);
    const char* ClassName() const override { return "TListBox"; }

    void SetItemHeight(int height);
    int ItemHeight() const;
    int Add(const std::string& line);
    void Clear();
    int Count() const;
    std::string Items(int index) const;

    bool SetProperty(const std::string& name, const std::string& value) override;

protected:
    void WindowCreated() override;

private:
    // Until the window is made.
    std::vector<std::string> FItems;
    int FItemHeight = 0;
};
