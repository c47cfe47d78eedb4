// An HTTP client for one request at a time: optional
// proxy with basic authentication, GET of an absolute URL, the response body
// into a stream, the status code, and connection events while it runs.
// Windows only (WinINet); the host build has no HTTP client.
#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class THttpEvent {
    Connected,  // the connection to the server (or proxy) is established
    BytesRead,  // a read from the connection; the count includes headers
};

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // An empty host means a direct connection; a user name turns on basic
    // proxy authentication. Takes effect from the next request.
    void SetProxy(const std::string& host, int32_t port, const std::string& user,
                  const std::string& password);

    // Sends the request and appends the response body to body; a memory
    // stream is first given room for the announced length. True when a
    // complete response arrived, whatever its status; false, with ErrorText
    // set, when none did (a connection closed before the status line, a body
    // shorter than its announced length). Raises nothing for network failures.
    bool Request(const std::string& method, const std::string& url, TStream& body);

    int32_t StatusCode() const { return FStatusCode; }
    const std::string& ErrorText() const { return FErrorText; }
    void ClearResult();

    // Called on the calling thread while a request runs; value is the byte
    // count for BytesRead and 0 otherwise. The request itself runs on a worker
    // thread; until it ends, the calling thread paints its windows that need
    // it and runs their timers, and takes no other message from its queue, so
    // no input reaches them. An exception from the hook ends the request and
    // passes on from Request. A request from inside the hook is refused.
    std::function<void(THttpEvent, int64_t value)> OnEvent;

    // A connection attempt, a send or a read that makes no progress for this
    // long ends the request.
    int32_t StallTimeoutMs = 90000;

private:
    struct TSession;
    bool Perform(const std::string& method, const std::string& url, TStream& body);
    std::unique_ptr<TSession> FSession;
    int32_t FStatusCode = 0;
    std::string FErrorText;
};
