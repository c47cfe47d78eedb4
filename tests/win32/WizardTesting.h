// Helpers for driving the wizard window in tests: a clean stored state, user
// input through the controls' own window messages, and the windows the
// wizard shows beside its own.
#pragma once

#include "CarriedResources.h"
#include "GuiTesting.h"
#include "TempDirectory.h"

#include "installer/Installer_Main.h"
#include "platform/Text.h"
#include "platform/WideText.h"
#include "settings/Installer_Language.h"

#include <windows.h>

#include <string>
#include <vector>

// Removes the stored settings of earlier installations from both roots.
inline void ForgetEarlierInstallations() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vorlume");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Vorlume");
}

// A click as the user makes it: the control's own window gets BM_CLICK.
inline void Click(const TControl& control) {
    SendMessageW(static_cast<HWND>(control.Handle()), BM_CLICK, 0, 0);
}

inline void Type(const TControl& edit, const std::string& text) {
    SendMessageW(static_cast<HWND>(edit.Handle()), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

inline std::vector<std::string> Lines(const TListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Items(i));
    return lines;
}

// The language's text of the key with "%s" replaced by the argument.
inline std::string Formatted(TInstallerLanguage& language, const std::string& key, const std::string& argument) {
    return Format(language.GetString(key), {argument});
}

// Records, through a CBT hook on the test's own thread, each shown top-level
// window other than the wizard as it is destroyed, with its place on the
// screen then (the progress window of the connection test). The hook runs
// inside the wizard's own call, so nothing depends on timing.
class TDestroyedWindows {
public:
    explicit TDestroyedWindows(HWND ignored) : FIgnored(ignored) {
        Current() = this;
        FHook = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~TDestroyedWindows() {
        UnhookWindowsHookEx(FHook);
        Current() = nullptr;
    }
    TDestroyedWindows(const TDestroyedWindows&) = delete;
    TDestroyedWindows& operator=(const TDestroyedWindows&) = delete;

    bool Hooked() const { return FHook != nullptr; }
    std::vector<RECT> Seen;

private:
    static TDestroyedWindows*& Current() {
        static TDestroyedWindows* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        TDestroyedWindows* self = Current();
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_DESTROYWND && self && window != self->FIgnored && IsWindowVisible(window) &&
            !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
            RECT r;
            GetWindowRect(window, &r);
            self->Seen.push_back(r);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    const HWND FIgnored;
    HHOOK FHook = nullptr;
};

// A click on a list view item with the mouse, as the user makes it.
inline void ClickItem(const TListView& list, int index) {
    HWND window = static_cast<HWND>(list.Handle());
    RECT r = {LVIR_LABEL, 0, 0, 0};
    SendMessageW(window, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    TApplication::ProcessMessages();
}

// The fixture of the wizard tests: a clean stored state, the form created by
// each test when it has prepared what the form reads.
class TWizardTest : public ::testing::Test, public TGuiFixture {
protected:
    TWizardTest();
    ~TWizardTest() override;
    void Create();
    std::string T(const std::string& key) const;
    std::string Dir() const { return Temp / "vorlume"; }
    TTabSheet* Shown() const { return Form->PageControl->ActivePage(); }
    // Language page to settings page; online mode passes the connection page.
    void ToSettingsPage(bool online);
    void FromWelcomeToSettingsPage();
    // The key's text for each carried package, in list order.
    std::vector<std::string> PackageLines(const std::string& key) const;
    // The lines of a successful installation run, in order.
    std::vector<std::string> InstalledLines() const;
    std::vector<std::string> Tabs() const;

    // The shipped languages, carried as the program carries them.
    TCarriedResource Languages{"LANGUAGES", "DAT", CompiledBytes("SHIPPED_LANGUAGES")};
    TCustomizationGuard CustomizationState;
    TTempDirectory Temp;
    TFormPtr<TInstallerForm> Form;
};
