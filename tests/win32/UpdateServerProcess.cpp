/*
 * Starts a Python server on the host from a Windows program under Wine and talks to it over plain
 * sockets. The constructor converts the paths to host form, launches the process and polls a
 * temporary file until the port appears in it. Requests then go through the static Fetch, which
 * reports failure as status 0, while Control turns anything but status 200 into an exception. The
 * destructor asks the server to stop and ends the process by force if it does not exit in time.
 */
#include "win32/UpdateServerProcess.h"

#include "platform/Text.h"
#include "platform/WideText.h"

#include <winsock2.h>

#include <stdexcept>

namespace {

// The interpreter is a Windows path because CreateProcessW has to find it; the script is passed on
// to Python, which needs the host path.
const char kPython[] = "Z:\\usr\\bin\\python3";
const char kServer[] = VORLUME_TEST_FIXTURES "/../../tools/update-server/vorlume-update-server";

// The host path of a Windows path, through Wine's own conversion.
std::string UnixPath(const std::string& windowsPath) {
    using TConvert = char*(CDECL*)(LPCWSTR);
    // Only Wine's kernel32 exports this function, so it is looked up at run time; linking to it
    // directly would tie the program to Wine.
    auto convert = reinterpret_cast<TConvert>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!convert) throw std::runtime_error("not running under Wine");
    char* path = convert(Wide(windowsPath).c_str());
    if (!path) throw std::runtime_error("no host path for " + windowsPath);
    std::string result = path;
    // Wine allocates the path on the process heap, so it is freed there, after the copy into
    // result.
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

struct TWinsock {
    TWinsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~TWinsock() { WSACleanup(); }
};

std::string ReadSmallFile(const std::wstring& path) {
    // Sharing writing and deletion lets the server fill or replace the file while it is being
    // polled here.
    unique_file file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[64] = {};
    DWORD read = 0;
    if (file) ReadFile(file.get(), buffer, sizeof(buffer) - 1, &read, nullptr);
    return std::string(buffer, read);
}

}  // namespace

// The host process gets no usable standard handles from Wine, so the port comes
// through a file and the server is stopped through its control endpoint (with
// an idle time-out behind it, should this process die first).
TUpdateServerProcess::TUpdateServerProcess(const std::string& dataDir,
                                           const std::vector<std::string>& arguments) {
    wchar_t temp[MAX_PATH], portFile[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The empty file stays until the port is read, so that no test started
    // beside this one is given the same name; the server replaces it.
    GetTempFileNameW(temp, L"vus", 0, portFile);
    // One UTF-16 unit takes at most 3 bytes in UTF-8, so this is large enough; the 1 subtracted
    // below is the terminator, which a length of -1 includes in the count.
    std::string portFileUtf8(MAX_PATH * 3, '\0');
    portFileUtf8.resize(WideCharToMultiByte(CP_UTF8, 0, portFile, -1, portFileUtf8.data(),
                                            int(portFileUtf8.size()), nullptr, nullptr) - 1);

    std::string commandLine = QuotedArgument(kPython) + " " + QuotedArgument(kServer) + " --data " + QuotedArgument(UnixPath(dataDir)) +
                              " --port-file " + QuotedArgument(UnixPath(portFileUtf8)) + " --idle-exit 300";
    for (const std::string& argument : arguments) commandLine += " " + QuotedArgument(argument);
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = Wide(commandLine);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("cannot start " + commandLine);
    FProcess.reset(info.hProcess);
    CloseHandle(info.hThread);

    // At most 200 waits of 50 ms, about 10 seconds. An empty or unreadable file converts to 0,
    // which keeps the loop going.
    for (int i = 0; i < 200 && FPort <= 0; ++i) {
        Sleep(50);
        FPort = std::atoi(ReadSmallFile(portFile).c_str());
    }
    DeleteFileW(portFile);
    if (FPort <= 0) throw std::runtime_error("the update server did not start: " + commandLine);
}

TUpdateServerProcess::~TUpdateServerProcess() {
    // Fetch rather than Control, because Control throws when there is no answer, and an exception
    // leaving a destructor ends the program.
    Fetch("/control/stop");
    if (WaitForSingleObject(FProcess.get(), 5000) != WAIT_OBJECT_0) TerminateProcess(FProcess.get(), 1);
}

std::string TUpdateServerProcess::Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }

TUpdateServerProcess::TAnswer TUpdateServerProcess::Fetch(int port, const std::string& target) {
    TWinsock winsock;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string get = "GET " + target + " HTTP/1.0\r\n\r\n";
        send(s, get.data(), int(get.size()), 0);
        char buffer[4096];
        // The request is HTTP/1.0 without keep-alive, so the server closing the connection marks
        // the end of the answer. An error also ends the loop and keeps the bytes received so far.
        for (int n; (n = recv(s, buffer, sizeof(buffer), 0)) > 0;) response.append(buffer, n);
    }
    closesocket(s);
    TAnswer answer;
    const size_t body = response.find("\r\n\r\n");
    if (response.compare(0, 7, "HTTP/1.") == 0 && response.size() > 12 && body != std::string::npos) {
        // In "HTTP/1.0 200 OK" the status starts at offset 9, after eight characters and a space.
        // The body is not checked against a Content-Length, so one cut short still comes back with
        // its status.
        answer.Status = std::atoi(response.c_str() + 9);
        answer.Body = response.substr(body + 4);
    }
    return answer;
}

std::string TUpdateServerProcess::Control(const std::string& request) const {
    TAnswer answer = Fetch("/control/" + request);
    if (answer.Status != 200)
        throw std::runtime_error("control request " + request + " failed: " + std::to_string(answer.Status) +
                                 " " + answer.Body);
    return answer.Body;
}
