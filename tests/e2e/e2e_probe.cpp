// Looks at the wizard from outside, for the end-to-end scripts:
//   vorlume-e2e-probe windows TITLE   every window below the top-level window
//                                     titled TITLE (or #HWND), as JSON lines
//   vorlume-e2e-probe toplevels       the visible top-level windows, as JSON lines
//   vorlume-e2e-probe link FILE.lnk   target, working directory and arguments
//                                     of a shell link, as one JSON object
//   vorlume-e2e-probe folder CSIDL    the path of a shell folder
//   vorlume-e2e-probe paint #HWND     has the window's thread paint what is
//                                     still to be painted, and waits for it
//   vorlume-e2e-probe run COMMAND     starts a command line as it is, as the
//                                     shell does with a registered command,
//                                     and waits for it; exits with its code
//   vorlume-e2e-probe serve           one of the above per line of input
//                                     ("command<TAB>argument"), each answered
//                                     with its lines, then "." and its exit
//                                     code: one process for a whole scenario
// It reads only what the window system and the shell show any program; the
// wizard knows nothing of it.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::wstring Wide(const char* text) {
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), size);
    result.resize(size > 0 ? size - 1 : 0);
    return result;
}

std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (unsigned char c : Utf8(text)) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// Messages to another process's window, with a timeout so that a busy
// wizard cannot hang the probe.
LRESULT Ask(HWND window, UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 2000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

std::wstring Text(HWND window) {
    LRESULT length = Ask(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = Ask(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// Whether the window has the keyboard focus of its own thread.
bool HasFocus(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == window;
}

// Paints what the window and its children still have to paint, through
// their own thread, before returning.
int Paint(const char* handle) {
    HWND window = reinterpret_cast<HWND>(std::strtoull(handle + 1, nullptr, 10));
    if (handle[0] != '#' || !IsWindow(window)) {
        std::fprintf(stderr, "no window %s\n", handle);
        return 1;
    }
    return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN) ? 0 : 1;
}

struct TWalk {
    HWND Top;
};

BOOL CALLBACK PrintWindow(HWND window, LPARAM data) {
    HWND top = reinterpret_cast<TWalk*>(data)->Top;
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    std::wstring cls = ClassOf(window);
    std::string line = "{\"hwnd\":" + std::to_string(reinterpret_cast<uintptr_t>(window)) +
                       ",\"parent\":" + std::to_string(reinterpret_cast<uintptr_t>(GetParent(window))) +
                       ",\"class\":" + Json(cls) +
                       ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") +
                       ",\"enabled\":" + (IsWindowEnabled(window) ? "true" : "false") +
                       ",\"rect\":[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                       std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + "]" +
                       ",\"text\":" + Json(Text(window)) +
                       ",\"focused\":" + (HasFocus(window) ? "true" : "false");
    if (_wcsicmp(cls.c_str(), L"Button") == 0)
        line += ",\"checked\":" + std::to_string(Ask(window, BM_GETCHECK, 0, 0));
    if (_wcsicmp(cls.c_str(), L"ListBox") == 0) {
        line += ",\"items\":[";
        LRESULT count = Ask(window, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            LRESULT length = Ask(window, LB_GETTEXTLEN, i, 0);
            std::wstring item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
            LRESULT got = Ask(window, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            item.resize(got > 0 ? static_cast<size_t>(got) : 0);
            line += (i ? "," : "") + Json(item);
        }
        line += "]";
    }
    if (_wcsicmp(cls.c_str(), WC_LISTVIEWW) == 0) {
        line += ",\"count\":" + std::to_string(Ask(window, LVM_GETITEMCOUNT, 0, 0)) +
                ",\"selected\":" + std::to_string(Ask(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                      LVNI_SELECTED));
    }
    std::printf("%s\n", (line + "}").c_str());
    return TRUE;
}

int Windows(const char* title) {
    HWND top = title[0] == '#' ? reinterpret_cast<HWND>(std::strtoull(title + 1, nullptr, 10))
                               : FindWindowW(nullptr, Wide(title).c_str());
    if (top && !IsWindow(top)) top = nullptr;
    if (!top) {
        std::fprintf(stderr, "no window titled %s\n", title);
        return 2;
    }
    TWalk walk{top};
    PrintWindow(top, reinterpret_cast<LPARAM>(&walk));
    EnumChildWindows(top, PrintWindow, reinterpret_cast<LPARAM>(&walk));
    return 0;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    std::printf("{\"hwnd\":%s,\"class\":%s,\"title\":%s}\n",
                std::to_string(reinterpret_cast<uintptr_t>(window)).c_str(), Json(ClassOf(window)).c_str(),
                Json(title).c_str());
    return TRUE;
}

int Link(const char* file) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    int rc = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(Wide(file).c_str(), STGM_READ))) {
        wchar_t path[MAX_PATH] = {}, dir[MAX_PATH] = {}, args[4096] = {};
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
        link->GetWorkingDirectory(dir, MAX_PATH);
        link->GetArguments(args, 4096);
        std::printf("{\"path\":%s,\"workdir\":%s,\"arguments\":%s}\n", Json(path).c_str(), Json(dir).c_str(),
                    Json(args).c_str());
        rc = 0;
    } else {
        std::fprintf(stderr, "cannot load the shell link %s\n", file);
    }
    if (persist) persist->Release();
    if (link) link->Release();
    CoUninitialize();
    return rc;
}

int ShellFolder(const char* csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, std::atoi(csidl), nullptr, 0, path))) return 1;
    std::printf("%s\n", Utf8(path).c_str());
    return 0;
}

int Run(const char* command) {
    std::wstring line = Wide(command);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", command);
        return 127;
    }
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

int Command(const std::string& command, const char* argument) {
    if (command == "windows" && argument) return Windows(argument);
    if (command == "link" && argument) return Link(argument);
    if (command == "toplevels" && !argument) return EnumWindows(PrintTopLevel, 0) ? 0 : 1;
    if (command == "folder" && argument) return ShellFolder(argument);
    if (command == "run" && argument) return Run(argument);
    if (command == "paint" && argument) return Paint(argument);
    std::fprintf(stderr, "usage: vorlume-e2e-probe windows TITLE|#HWND | toplevels | link FILE.lnk | folder CSIDL | run COMMAND | paint #HWND | serve\n");
    return 2;
}

int Serve() {
    static char line[65536];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string request(line);
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r')) request.pop_back();
        const size_t tab = request.find('\t');
        const std::string command = request.substr(0, tab);
        const std::string argument = tab == std::string::npos ? std::string() : request.substr(tab + 1);
        const int rc = Command(command, tab == std::string::npos ? nullptr : argument.c_str());
        std::printf(".%d\n", rc);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "serve") return Serve();
    return Command(argc > 1 ? argv[1] : "", argc == 3 ? argv[2] : nullptr);
}
