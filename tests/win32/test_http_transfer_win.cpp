// The updater's HTTP client against real servers on 127.0.0.1: a small
// Python HTTP server with test routes and tinyproxy with basic
// authentication, both started by http_servers.py for this suite.
#include "HttpTestServers.h"
#include "packages/Unit_HttpTransfer.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {
std::vector<uint8_t> Pattern(size_t n) {  // as the server's pattern()
    std::vector<uint8_t> data(n);
    // The i * 7 part alone would repeat every 256 bytes; i / 4096 shifts each block of 4096. Byte
    // 0 is 0, while byte 4096 is 28672 + 1, which is 1 after the cast. Swapped or repeated blocks
    // are therefore noticed.
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return data;
}

std::string Text(TMemoryStream& s) {
    // Takes the bytes from the start of the memory, whatever the stream's position is, and keeps
    // zero bytes because the length is given.
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}
// A shown top-level window of its own class, with everything its showing
// queued already handled.
HWND ShownProbeWindow(const wchar_t* className, WNDPROC procedure) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // Each caller needs a class name of its own: a second registration under the same name fails
    // and the first procedure stays in use.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, className, L"probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    // A paint left over from the showing would otherwise be taken for one that happened during the
    // request.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return window;
}
}  // namespace

class HttpTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The servers are started once for the whole suite, and their ports are copied into the
        // static members the tests use.
        Servers = std::make_unique<THttpTestServers>();
        HttpPort = Servers->HttpPort;
        ProxyPort = Servers->ProxyPort;
        ClosedPort = Servers->ClosedPort;
    }
    static void TearDownTestSuite() { Servers.reset(); }

    // The default argument is evaluated at each call, so it is the port found at the suite's start
    // and not the initial 0.
    static std::string Url(const std::string& pathAndQuery, int port = HttpPort) {
        return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
    }

    static inline int HttpPort = 0, ProxyPort = 0, ClosedPort = 0;
    static inline std::unique_ptr<THttpTestServers> Servers;
    // Each test gets a new fixture and with it a new client, so hooks and limits set in one test
    // do not reach the next.
    THttpTransfer Http;
};

TEST_F(HttpTransfer, GetDeliversBodyStatusAndConnectionEvents) {
    std::vector<std::pair<THttpStatusEvent, std::string>> events;
    Http.OnStatus = [&](THttpStatusEvent e, const std::string& value) { events.emplace_back(e, value); };
    ASSERT_TRUE(Http.HttpMethod("GET", Url("/bytes?n=300000"))) << Http.ResultReason();
    EXPECT_EQ(Http.ResultCode(), 200);
    // The document is handed over rewound, ready to be read from its first byte.
    EXPECT_EQ(Http.Document().GetPosition(), 0);
    ASSERT_EQ(Http.Document().GetSize(), 300000);
    EXPECT_TRUE(std::equal(Http.Document().Memory(), Http.Document().Memory() + 300000, Pattern(300000).begin()));

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().first, THttpStatusEvent::Connected);
    int64_t counted = 0;
    // A BytesRead event carries the size of one portion as decimal text, so the portions are added
    // up.
    for (const auto& [event, value] : events)
        if (event == THttpStatusEvent::BytesRead) counted += std::stoll(value);
    EXPECT_GT(counted, 300000);  // the body and the response headers

    Http.Reset();
    EXPECT_EQ(Http.Document().GetSize(), 0);
    EXPECT_EQ(Http.ResultCode(), 0);
}

TEST_F(HttpTransfer, ABodyOfAnnouncedLengthIsSizedOnceAndResetGivesItBack) {
    ASSERT_TRUE(Http.HttpMethod("GET", Url("/bytes?n=300000"))) << Http.ResultReason();
    EXPECT_EQ(Http.Document().GetSize(), 300000);
    EXPECT_EQ(Http.Document().Capacity(), 300000) << "room for the announced length, not a doubled buffer";
    Http.Reset();
    EXPECT_EQ(Http.Document().Capacity(), 0);
    // Without an announced length the body still arrives whole.
    ASSERT_TRUE(Http.HttpMethod("GET", Url("/chunked?n=100000"))) << Http.ResultReason();
    EXPECT_EQ(Http.Document().GetSize(), 100000);
}

TEST_F(HttpTransfer, AnyCompleteResponseCountsWithItsStatus) {
    // A transfer succeeds when a complete response arrives, so 404 and 500 return true as well,
    // and the status has to be read from ResultCode. The expected chunked body is built with an
    // explicit length because the pattern contains zero bytes.
    const struct {
        std::string Path;
        int32_t Code;
        std::string BodyStart;
    } cases[] = {
        {"/status?code=404", 404, "status page"},
        {"/status?code=500", 500, "status page"},
        {"/echo?catid=51&update=0&options=A,B", 200, "GET /echo?catid=51&update=0&options=A,B HTTP/1.1"},
        {"/chunked?n=2500", 200, std::string(reinterpret_cast<const char*>(Pattern(2500).data()), 2500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        ASSERT_TRUE(Http.HttpMethod("GET", Url(c.Path))) << Http.ResultReason();
        EXPECT_EQ(Http.ResultCode(), c.Code);
        // Only as much of the body is compared as the case expects. For the chunked case that is
        // all 2500 bytes, across the chunk borders.
        EXPECT_EQ(Text(Http.Document()).substr(0, c.BodyStart.size()), c.BodyStart);
        Http.Reset();
    }
}

TEST_F(HttpTransfer, FailuresReturnFalseWithAReason) {
    const std::string cases[] = {
        Url("/bytes?n=10", ClosedPort),  // nobody listens
        Url("/cut?n=100000"),            // the body ends halfway
        Url("/drop"),                    // closed without a status line
        "not a url",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Http.HttpMethod("GET", url));
        EXPECT_FALSE(Http.ResultReason().empty());
        // Also holds for the body that ended halfway: the part already received must not be left
        // behind as if it were a result.
        EXPECT_EQ(Http.Document().GetSize(), 0);
    }
    EXPECT_TRUE(Http.HttpMethod("GET", Url("/bytes?n=10")));  // the client stays usable
}

TEST_F(HttpTransfer, AStalledReadEndsTheRequest) {
    Http.SetStallLimit(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Http.HttpMethod("GET", Url("/stall?n=2000&s=60")));
    // With the lowered limit the client gives up by itself. If it waited for the server, the time
    // would pass 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // not the server's 60 s
    EXPECT_FALSE(Http.ResultReason().empty());
}

TEST_F(HttpTransfer, ProxyWithBasicAuthentication) {
    const struct {
        std::string User, Password;
        int32_t Code;
    } cases[] = {
        {"user", "password", 200},
        {"user", "wrong", 401},  // tinyproxy's refusal of wrong credentials
        {"", "", 407},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.User + ":" + c.Password);
        // A client of its own for each case, so that no credentials or open connection from the
        // case before can influence the answer.
        THttpTransfer http;
        http.SetProxy("127.0.0.1", std::to_string(ProxyPort), c.User, c.Password);
        // A refusal by the proxy is a complete response too, so the call returns true and the code
        // tells 401 and 407 from success.
        ASSERT_TRUE(http.HttpMethod("GET", Url("/echo?via=proxy"))) << http.ResultReason();
        EXPECT_EQ(http.ResultCode(), c.Code);
        if (c.Code == 200) EXPECT_NE(Text(http.Document()).find("tinyproxy"), std::string::npos);  // its Via header
    }
}

// A proxy that answers 407 although the credentials were sent: the request is
// sent once more with them; without credentials the 407 stays.
TEST_F(HttpTransfer, AProxyRefusalWithCredentialsIsAnsweredOnce) {
    // Counts on across the cases, so no two requests carry the same t.
    static int token = 0;
    const struct {
        std::string User;
        int Deny;
        int32_t Code;
    } cases[] = {
        {"user", 1, 200},
        {"user", 2, 200},
        {"", 0, 407},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.User + " deny=" + std::to_string(c.Deny));
        THttpTransfer http;
        http.SetProxy("127.0.0.1", std::to_string(HttpPort), c.User, c.User.empty() ? "" : "password");
        // Nothing listens on the target port. The test server is addressed as the proxy, so any
        // answer must have come by way of it.
        const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort) + "/fussy?deny=" +
                                std::to_string(c.Deny) + "&t=" + std::to_string(++token);
        ASSERT_TRUE(http.HttpMethod("GET", url)) << http.ResultReason();
        EXPECT_EQ(http.ResultCode(), c.Code);
        if (c.Code == 200) EXPECT_EQ(Text(http.Document()), "through the fussy proxy");
    }
}

// A window that needs painting is painted while a request runs; the posted
// input waits in the queue.
TEST_F(HttpTransfer, WindowsArePaintedWhileARequestRuns) {
    // DefWindowProcW answers WM_PAINT by validating the window, which is enough to clear its
    // update area.
    HWND window = ShownProbeWindow(L"VorlumePaintProbe", DefWindowProcW);
    ASSERT_NE(window, nullptr);
    MSG message;
    InvalidateRect(window, nullptr, TRUE);
    PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    std::vector<bool> stale;
    // GetUpdateRect returns nonzero while part of the window still waits for painting. One entry
    // is kept per status event, and the first belongs to the connection.
    Http.OnStatus = [&](THttpStatusEvent, const std::string&) { stale.push_back(GetUpdateRect(window, nullptr, FALSE)); };
    EXPECT_TRUE(Http.HttpMethod("GET", Url("/bytes?n=10")));
    // The hook refers to local variables of this test, so it is taken off before they go.
    Http.OnStatus = nullptr;
    ASSERT_FALSE(stale.empty());
    EXPECT_FALSE(stale.front()) << "not painted when the connection was made";
    // PM_NOREMOVE only looks: the key press must still be in the queue because the request may
    // dispatch painting but not input.
    EXPECT_TRUE(PeekMessageW(&message, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "input was taken";
    DestroyWindow(window);
}

namespace {
// Atomic because the window's thread counts while the observer thread reads.
std::atomic<int> Paints{0}, Inputs{0};

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) ++Paints;
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) ++Inputs;
    // Passed on in every case. A WM_PAINT that is counted but never validated would be generated
    // again and again.
    return DefWindowProcW(window, message, w, l);
}
}  // namespace

// A server that stalls without a single status report: the window is still
// painted after it is invalidated, and input posted meanwhile waits until the
// request has ended.
TEST_F(HttpTransfer, WindowsStayPaintedWhileTheServerStalls) {
    HWND window = ShownProbeWindow(L"VorlumeStallProbe", CountingProc);
    ASSERT_NE(window, nullptr);
    MSG message;
    // Set back after the window is shown, because showing it has already caused paints.
    Paints = Inputs = 0;

    // Starting values that fail the checks below, so an observer that wrote nothing cannot pass
    // for a success.
    int paintsInStall = -1, inputsInStall = -1;
    bool staleInStall = true;
    // The request blocks the thread that owns the window, so another thread has to disturb and
    // watch it. It acts after 1.2 seconds and looks 0.8 seconds later, at about 2 seconds, while
    // the server is still silent.
    std::thread observer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // inside the 4 s of silence
        InvalidateRect(window, nullptr, TRUE);
        PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        paintsInStall = Paints;
        inputsInStall = Inputs;
        staleInStall = GetUpdateRect(window, nullptr, FALSE);
    });
    int64_t bytes = 0;
    Http.OnStatus = [&](THttpStatusEvent e, const std::string& value) {
        if (e == THttpStatusEvent::BytesRead) bytes += std::stoll(value);
    };
    EXPECT_FALSE(Http.HttpMethod("GET", Url("/stall?n=2000&s=4")));
    Http.OnStatus = nullptr;
    // The observer writes plain variables, which may be read here only after the join.
    observer.join();

    EXPECT_GT(paintsInStall, 0) << "not painted during the stall";
    EXPECT_FALSE(staleInStall);
    EXPECT_EQ(inputsInStall, 0);
    // The request has returned, but no message loop has run since, so even now the posted input
    // must be unhandled.
    EXPECT_EQ(Inputs, 0) << "input was handled before the request ended";
    EXPECT_TRUE(PeekMessageW(&message, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&message, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_GE(bytes, 1000) << "the bytes before the stall were reported";
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // The loop above delivers the waiting key press and mouse press, one each, so input was
    // delayed and not lost.
    EXPECT_EQ(Inputs, 2);
    DestroyWindow(window);
}

TEST_F(HttpTransfer, AnExceptionFromTheHookEndsTheRequestAndPassesOn) {
    // Throws at the first status event, in the middle of the request. HttpMethod must let the
    // exception through to its caller instead of turning it into a false result.
    Http.OnStatus = [](THttpStatusEvent, const std::string&) { throw Exception("cancelled"); };
    try {
        Http.HttpMethod("GET", Url("/bytes?n=10"));
        FAIL() << "the hook's exception was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "cancelled");
    }
    // Left in place, the hook would throw again; without it the next request shows that the
    // broken-off one has not spoiled the client.
    Http.OnStatus = nullptr;
    EXPECT_TRUE(Http.HttpMethod("GET", Url("/bytes?n=10")));
}
