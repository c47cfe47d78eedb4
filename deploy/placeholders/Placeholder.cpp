// Stand-in for the installed application, vorlume.exe. Records how it was
// started, so shortcuts, file types and the URL protocol can be checked after
// an installation, then shows that.
//
// Each start appends one UTF-8 line to %APPDATA%\vorlume\launches.txt:
//   <program name> TAB <full path of the running program> TAB <arguments> CR LF
// where <arguments> is the command line after the program's own name, exactly
// as passed. With VORLUME_PLACEHOLDER_QUIET=1 in the environment it records and
// exits at once; otherwise it shows the command line in a message box.
#include <windows.h>
#include <shlobj.h>

#include <string>

#ifndef PLACEHOLDER_NAME
#error PLACEHOLDER_NAME must name the program
#endif

namespace {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size, nullptr, nullptr);
    return result;
}

// The command line without the program's own name (quoted or not) and the
// blanks after it.
std::wstring Arguments(const wchar_t* line) {
    const wchar_t* p = line;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

std::wstring ModulePath() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

// Appends the line to the launch record; false when that fails.
bool Record(const std::string& line) {
    wchar_t folder[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder)))
        return false;
    std::wstring dir = std::wstring(folder) + L"\\vorlume";
    CreateDirectoryW(dir.c_str(), nullptr);
    HANDLE file = CreateFileW((dir + L"\\launches.txt").c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == line.size();
}

bool Quiet() {
    wchar_t value[8];
    DWORD length = GetEnvironmentVariableW(L"VORLUME_PLACEHOLDER_QUIET", value, 8);
    return length == 1 && value[0] == L'1';
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring name = PLACEHOLDER_NAME;
    const std::wstring arguments = Arguments(GetCommandLineW());
    bool recorded = Record(ToUtf8(name) + "\t" + ToUtf8(ModulePath()) + "\t" + ToUtf8(arguments) + "\r\n");
    if (!Quiet()) {
        std::wstring text = name + L" was started with the arguments:\n\n" + arguments;
        if (!recorded) text += L"\n\n(The start could not be recorded.)";
        MessageBoxW(nullptr, text.c_str(), name.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return recorded ? 0 : 1;
}
