// The HTTP client over WinINet: one session per proxy setting, one
// connection and request handle per request. The blocking request runs on a
// worker thread; the calling thread keeps its windows painted meanwhile and
// receives the status events, without taking any input from its queue.
#include "platform/Http.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/WideText.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/DelayedLibrary_win.h"
#include "platform/Handles.h"

namespace {
// WinINet is loaded by the first request, not with the program.
TDelayedLibrary& WinInet() {
    static TDelayedLibrary library(L"wininet.dll");
    return library;
}

namespace wininet {
const TDelayedFunction<decltype(::HttpOpenRequestW)> HttpOpenRequestW(WinInet(), "HttpOpenRequestW");
const TDelayedFunction<decltype(::HttpQueryInfoW)> HttpQueryInfoW(WinInet(), "HttpQueryInfoW");
const TDelayedFunction<decltype(::HttpSendRequestW)> HttpSendRequestW(WinInet(), "HttpSendRequestW");
const TDelayedFunction<decltype(::InternetCloseHandle)> InternetCloseHandle(WinInet(), "InternetCloseHandle");
const TDelayedFunction<decltype(::InternetConnectW)> InternetConnectW(WinInet(), "InternetConnectW");
const TDelayedFunction<decltype(::InternetCrackUrlW)> InternetCrackUrlW(WinInet(), "InternetCrackUrlW");
const TDelayedFunction<decltype(::InternetOpenW)> InternetOpenW(WinInet(), "InternetOpenW");
const TDelayedFunction<decltype(::InternetReadFile)> InternetReadFile(WinInet(), "InternetReadFile");
const TDelayedFunction<decltype(::InternetSetOptionW)> InternetSetOptionW(WinInet(), "InternetSetOptionW");
const TDelayedFunction<decltype(::InternetSetStatusCallbackW)> InternetSetStatusCallbackW(WinInet(), "InternetSetStatusCallbackW");
}  // namespace wininet

void CloseInternetHandle(HINTERNET handle) { wininet::InternetCloseHandle(handle); }
using unique_hinternet = unique_any<HINTERNET, &CloseInternetHandle>;
using unique_kernel_handle = unique_any<HANDLE, &CloseHandle>;

// What failed, with the system's text for a WinINet or Win32 error code.
std::string ErrorMessage(const std::string& what, DWORD code) {
    std::string message = what + " (error " + IntToStr(code) + ")";
    const std::string system = SystemMessage(code, GetModuleHandleW(L"wininet.dll"));
    return system.empty() ? message : message + ": " + system;
}

void SetTimeouts(HINTERNET handle, int32_t ms) {
    DWORD value = static_cast<DWORD>(ms);
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        wininet::InternetSetOptionW(handle, option, &value, sizeof value);
}

bool QueryNumber(HINTERNET request, DWORD info, DWORD& value) {
    DWORD size = sizeof value, index = 0;
    return wininet::HttpQueryInfoW(request, info | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index);
}
}  // namespace

struct THttpClient::TSession {
    std::string ProxyHost, ProxyUser, ProxyPassword;
    int32_t ProxyPort = 0;
    unique_hmodule Library;  // keeps WinINet loaded while the session is open
    unique_hinternet Internet;
    bool Running = false;

    // Status events from the worker's callbacks, handed to the calling thread.
    std::mutex Lock;
    std::deque<std::pair<THttpEvent, int64_t>> Events;
    unique_kernel_handle EventsReady{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    std::atomic<bool> Abort{false};  // the event hook failed: the worker stops at its next step
    std::exception_ptr Failure;      // raised by the event hook, on the calling thread

    void Post(THttpEvent event, int64_t value) {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Events.emplace_back(event, value);
        }
        SetEvent(EventsReady.get());
    }

    static void CALLBACK Status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);
};

namespace {
// Paints the calling thread's windows whose contents are out of date and runs
// their timers; input stays queued.
void PaintPendingWindows() {
    MSG message;
    for (int i = 0; i < 64 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&message);
    for (int i = 0; i < 64 && PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}

// Aborts the worker's request at its next step.
struct TAborted {};
}  // namespace

// Runs on the worker thread: only queues what the calling thread reports.
void CALLBACK THttpClient::TSession::Status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info,
                                            DWORD length) {
    auto* client = reinterpret_cast<THttpClient*>(context);
    if (!client) return;
    TSession& s = *client->FSession;
    if (s.Abort) return;
    if (status == INTERNET_STATUS_CONNECTED_TO_SERVER)
        s.Post(THttpEvent::Connected, 0);
    else if (status == INTERNET_STATUS_RESPONSE_RECEIVED && info && length >= sizeof(DWORD))
        s.Post(THttpEvent::BytesRead, *static_cast<const DWORD*>(info));
}

THttpClient::THttpClient() : FSession(std::make_unique<TSession>()) {}
THttpClient::~THttpClient() = default;

void THttpClient::SetProxy(const std::string& host, int32_t port, const std::string& user,
                           const std::string& password) {
    FSession->ProxyHost = host;
    FSession->ProxyPort = port;
    FSession->ProxyUser = user;
    FSession->ProxyPassword = password;
    FSession->Internet.reset();
}

void THttpClient::ClearResult() {
    FStatusCode = 0;
    FErrorText.clear();
}

bool THttpClient::Perform(const std::string& method, const std::string& url, TStream& body) {
    TSession& s = *FSession;
    auto fail = [this](const std::string& what, DWORD code = GetLastError()) {
        FErrorText = ErrorMessage(what, code);
        return false;
    };

    if (!s.Internet) {
        try {
            s.Library = WinInet().Hold();
        } catch (const Exception& e) {
            FErrorText = e.what();
            return false;
        }
        const wchar_t* agent = L"vorlume Installer";
        std::string address = s.ProxyHost;
        if (s.ProxyPort > 0) address.append(":").append(IntToStr(s.ProxyPort));
        const wchar_t* noBypass = L"<-loopback>";  // the proxy serves 127.0.0.1 too
        s.Internet.reset(s.ProxyHost.empty()
            ? wininet::InternetOpenW(agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)
            : wininet::InternetOpenW(agent, INTERNET_OPEN_TYPE_PROXY, Wide(address).c_str(), noBypass, 0));
        if (!s.Internet) return fail("The internet session could not be opened");
        wininet::InternetSetStatusCallbackW(s.Internet.get(), &TSession::Status);
    }
    SetTimeouts(s.Internet.get(), StallTimeoutMs);

    const std::wstring url16 = Wide(url);
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    if (!wininet::InternetCrackUrlW(url16.c_str(), 0, 0, &parts) || !parts.lpszHostName ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return fail("Not an absolute http URL: " + url, ERROR_INTERNET_INVALID_URL);
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring target(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.empty()) target = L"/";

    const auto context = reinterpret_cast<DWORD_PTR>(this);
    unique_hinternet connection(wininet::InternetConnectW(s.Internet.get(), host.c_str(), parts.nPort, nullptr, nullptr,
                                                 INTERNET_SERVICE_HTTP, 0, context));
    if (!connection) return fail("No connection to the server");
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    unique_hinternet request(wininet::HttpOpenRequestW(connection.get(), Wide(method).c_str(), target.c_str(), nullptr, nullptr,
                                              nullptr, flags, context));
    if (!request) return fail("The request could not be prepared");
    SetTimeouts(request.get(), StallTimeoutMs);
    if (!s.ProxyHost.empty() && !s.ProxyUser.empty()) {
        std::wstring user = Wide(s.ProxyUser), password = Wide(s.ProxyPassword);
        wininet::InternetSetOptionW(request.get(), INTERNET_OPTION_PROXY_USERNAME, user.data(), static_cast<DWORD>(user.size()));
        wininet::InternetSetOptionW(request.get(), INTERNET_OPTION_PROXY_PASSWORD, password.data(),
                           static_cast<DWORD>(password.size()));
    }

    // No kept-alive connections: a later request with other proxy settings
    // must not ride on a connection opened for the earlier ones.
    static const wchar_t kClose[] = L"Connection: close\r\n";
    std::vector<char> buffer(65536);
    DWORD status = 0;
    // A proxy that asks for authentication although the credentials are set
    // gets the request once more with them, after its refusal has been read
    // (WinINet's pattern; Wine resends by itself, Windows may hand it back).
    for (int attempt = 0;; ++attempt) {
        const BOOL sent = wininet::HttpSendRequestW(request.get(), kClose, static_cast<DWORD>(-1), nullptr, 0);
        if (s.Abort) throw TAborted{};
        if (!sent) return fail("The server did not answer");
        // A connection closed before a status line is no answer, whatever
        // WinINet makes of the empty reply.
        if (!QueryNumber(request.get(), HTTP_QUERY_STATUS_CODE, status) || status < 100) {
            FErrorText = "The server closed the connection without an answer";
            return false;
        }
        if (status != HTTP_STATUS_PROXY_AUTH_REQ || s.ProxyHost.empty() || s.ProxyUser.empty() || attempt > 0) break;
        for (DWORD n = 1; n > 0;) {
            if (!wininet::InternetReadFile(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n)) break;
            if (s.Abort) throw TAborted{};
        }
    }
    // A body of announced length goes into memory sized once, never regrown.
    DWORD announced = 0;
    const bool hasLength = QueryNumber(request.get(), HTTP_QUERY_CONTENT_LENGTH, announced);
    if (auto* memory = dynamic_cast<TMemoryStream*>(&body); memory && hasLength && method != "HEAD") {
        try {
            memory->Reserve(memory->GetPosition() + announced);
        } catch (const std::bad_alloc&) {
            // No room for what is announced: the body grows as it arrives, if it can.
        } catch (const std::length_error&) {
        }
    }
    int64_t received = 0;
    for (;;) {
        DWORD n = 0;
        const BOOL read = wininet::InternetReadFile(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n);
        if (s.Abort) throw TAborted{};
        if (!read) return fail("The connection failed while the answer was read");
        if (n == 0) break;
        body.WriteBuffer(buffer.data(), static_cast<int32_t>(n));
        received += n;
    }
    if (hasLength && method != "HEAD" && received != announced) {
        FErrorText = "The answer ended after " + IntToStr(received) + " of " + IntToStr(announced) + " bytes";
        return false;
    }
    FStatusCode = static_cast<int32_t>(status);
    return true;
}

namespace {
// What the worker thread is given and hands back.
struct TWork {
    THttpClient* Client;
    bool (*Run)(THttpClient&, const std::string&, const std::string&, TStream&);
    const std::string *Method, *Url;
    TStream* Body;
    bool Result = false;
    std::exception_ptr Failure;

    static DWORD WINAPI Main(LPVOID parameter) {
        auto& work = *static_cast<TWork*>(parameter);
        try {
            work.Result = work.Run(*work.Client, *work.Method, *work.Url, *work.Body);
        } catch (const TAborted&) {
        } catch (...) {
            work.Failure = std::current_exception();
        }
        return 0;
    }
};
}  // namespace

bool THttpClient::Request(const std::string& method, const std::string& url, TStream& body) {
    TSession& s = *FSession;
    if (s.Running) throw std::logic_error("An HTTP request is already running");
    ClearResult();
    s.Failure = nullptr;
    s.Abort = false;
    s.Events.clear();

    TWork work{this, [](THttpClient& c, const std::string& m, const std::string& u, TStream& b) {
                   return c.Perform(m, u, b);
               }, &method, &url, &body, false, nullptr};
    unique_kernel_handle worker(CreateThread(nullptr, 0, &TWork::Main, &work, 0, nullptr));
    if (!worker) {
        FErrorText = ErrorMessage("The request could not be started", GetLastError());
        return false;
    }
    s.Running = true;
    const HANDLE waits[] = {worker.get(), s.EventsReady.get()};
    for (bool done = false; !done;) {
        PaintPendingWindows();
        const DWORD woke = MsgWaitForMultipleObjects(2, waits, FALSE, INFINITE, QS_PAINT | QS_TIMER);
        done = woke == WAIT_OBJECT_0 || woke == WAIT_FAILED;
        if (woke == WAIT_FAILED) WaitForSingleObject(worker.get(), INFINITE);
        // Events reach the hook in their order, on this thread; the first
        // exception from it ends the request and is raised once it has stopped.
        for (;;) {
            std::pair<THttpEvent, int64_t> next;
            {
                std::lock_guard<std::mutex> hold(s.Lock);
                if (s.Events.empty()) break;
                next = s.Events.front();
                s.Events.pop_front();
            }
            if (s.Failure || !OnEvent) continue;
            try {
                OnEvent(next.first, next.second);
            } catch (...) {
                s.Failure = std::current_exception();
                s.Abort = true;
            }
        }
    }
    s.Running = false;
    if (s.Failure) std::rethrow_exception(s.Failure);
    if (work.Failure) std::rethrow_exception(work.Failure);
    return work.Result;
}
