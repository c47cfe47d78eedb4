/*
 * Passes one request at a time to the platform client, which writes the body into a stream kept
 * here between calls. Client events come back as OnStatus calls, with byte counts turned into
 * text.
 */
#include "packages/Unit_HttpTransfer.h"

#include "platform/Text.h"

void THttpTransfer::SetProxy(const std::string& host, const std::string& port, const std::string& user,
                             const std::string& password) {
    int32_t number = 0;
    // A blank around the number is tolerated; text such as "70000" is out of range and becomes 0.
    if (!TryStrToInt(Trim(port), number) || number < 0 || number > 65535) number = 0;  // the system's default
    FClient.SetProxy(host, number, user, password);
}

bool THttpTransfer::HttpMethod(const std::string& method, const std::string& url) {
    FDocument.Release();
    FClient.OnEvent = [this](THttpEvent event, int64_t value) {
        if (!OnStatus) return;
        if (event == THttpEvent::Connected) OnStatus(THttpStatusEvent::Connected, "");
        else OnStatus(THttpStatusEvent::BytesRead, IntToStr(value));
    };
    const bool complete = FClient.Request(method, url, FDocument);
    // Whatever part of a body arrived before the failure is dropped.
    if (!complete) FDocument.Release();
    FDocument.SetPosition(0);
    return complete;
}

void THttpTransfer::Reset() {
    FDocument.Release();
    FClient.ClearResult();
}
