// Shell execution with waiting, and the token membership check (Win32).
#include "platform/Process.h"

#include "platform/Exceptions.h"
#include "platform/Handles.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

#include <shellapi.h>
#include <windows.h>

namespace {

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

void RunAndWait(const std::string& file, const std::string& parameters,
                const std::string& directory, bool hidden) {
    const std::u16string file16 = Utf8ToUtf16(file), parameters16 = Utf8ToUtf16(parameters),
                         directory16 = Utf8ToUtf16(directory);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Failures are raised and reported by the caller, not shown by the shell.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    info.lpVerb = L"open";
    info.lpFile = Wide(file16);
    info.lpParameters = Wide(parameters16);
    info.lpDirectory = Wide(directory16);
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
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    const BOOL ok = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return ok && member;
}
