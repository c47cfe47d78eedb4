// Shell execution with waiting, and the token membership check (Win32).
#include "platform/Process.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/SystemError.h"
#include "platform/WideText.h"

#include <shellapi.h>
#include <windows.h>

void RunAndWait(const std::string& file, const std::string& parameters,
                const std::string& directory, bool hidden) {
    const std::wstring file16 = Wide(file), parameters16 = Wide(parameters), directory16 = Wide(directory);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Failures are raised and reported by the caller, not shown by the shell.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    info.lpVerb = L"open";
    info.lpFile = file16.c_str();
    info.lpParameters = parameters16.c_str();
    info.lpDirectory = directory16.c_str();
    info.nShow = hidden ? SW_HIDE : SW_SHOW;
    if (!ShellExecuteExW(&info)) throw Exception(SystemErrorText(GetLastError()));
    // The shell may hand the file to a program that is already running and
    // give no process to wait for.
    if (!info.hProcess) return;
    unique_handle process(info.hProcess);
    WaitForSingleObject(process.get(), INFINITE);
}

bool IsUserAdmin() {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    unique_sid administrators;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, administrators.put()))
        return false;
    BOOL member = FALSE;
    return CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}
