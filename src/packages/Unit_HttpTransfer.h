// The updater's HTTP client: proxy settings as the settings hold them, a GET
// whose body the caller reads from position 0, the status code and the
// reason of a failure, and the connection status hook of the progress.
// Windows only, like the client underneath.
#pragma once

#include "platform/Http.h"
#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <string>

enum class THttpStatusEvent { Connected, BytesRead };

class THttpTransfer {
public:
    // An empty host is a direct connection; port is decimal text; a user name
    // turns on basic proxy authentication.
    void SetProxy(const std::string& host, const std::string& port, const std::string& user,
                  const std::string& password);

    // True when a complete response arrived, whatever its status; the body is
    // then in Document at position 0. False when none did, with the reason in
    // ResultReason and an empty Document.
    bool HttpMethod(const std::string& method, const std::string& url);

    // Sized from the announced length; a caller may take its bytes over
    // (TMemoryStream::TakeFrom) instead of copying them.
    TMemoryStream& Document() { return FDocument; }
    int32_t ResultCode() const { return FClient.StatusCode(); }
    const std::string& ResultReason() const { return FClient.ErrorText(); }
    // Discards the body, with its memory, and the status of the last response.
    void Reset();

    // Connected (value "") and BytesRead (the count of that read, decimal).
    std::function<void(THttpStatusEvent, const std::string& value)> OnStatus;

    // How long a connection attempt or a read may make no progress; 90 s.
    void SetStallLimit(int32_t milliseconds) { FClient.StallTimeoutMs = milliseconds; }

private:
    THttpClient FClient;
    TMemoryStream FDocument;
};
