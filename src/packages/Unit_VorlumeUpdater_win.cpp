// The package list and the update server's requests.
#include "packages/Unit_VorlumeUpdater.h"

#include "packages/Unit_Customization.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace {
const char kListPath[] = "/update/update.php";
const char kDownloadPath[] = "/update/download.php";
const char kRtfPath[] = "/update/rtf.php";

std::string EncodeQueryValue(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

// Raises unless the request brought a complete answer with a 2xx status.
void CheckAnswer(THttpTransfer& http, bool complete, const std::string& what) {
    if (!complete) {
        const std::string& reason = http.ResultReason();
        throw Exception(what + " could not be fetched from the update server: " +
                        (reason.empty() ? std::string("no answer") : reason));
    }
    const int32_t status = http.ResultCode();
    if (status < 200 || status > 299)
        throw Exception(what + " could not be fetched from the update server: it answered with status " +
                        IntToStr(status));
}

// Sends a GET for url, checks the answer and hands the body to use; the
// client is reset afterwards, whatever happened.
template <typename F>
void Fetch(THttpTransfer& http, const std::string& url, const std::string& what, F use) {
    try {
        CheckAnswer(http, http.HttpMethod("GET", url), what);
        use(http.Document());
    } catch (...) {
        http.Reset();
        throw;
    }
    http.Reset();
}

void CopyWhole(TStream& source, TStream& target) {
    if (source.GetSize() > 0) target.CopyFrom(source, 0);
}
}  // namespace

void TVorlumeUpdaterPackage::Download(THttpTransfer& http, const std::string& serverUrl) {
    // The package's one copy in memory is the body as it arrived.
    auto data = std::make_unique<TMemoryStream>();
    TMemoryStream& received = *data;
    Data = std::move(data);
    const std::string url = serverUrl + kDownloadPath + "?id=" + IntToStr(Id);
    try {
        Fetch(http, url, "The package \"" + Name + "\"", [&](TMemoryStream& body) { received.TakeFrom(body); });
        const int64_t size = Data->GetSize();
        if (size != FileSize && FileSize != -1)
            throw Exception("invalid download filesize: " + IntToStr(size) + " / " + IntToStr(FileSize));
    } catch (...) {
        Data.reset();
        throw;
    }
}

TVorlumeUpdater::TVorlumeUpdater(int32_t categoryId, bool includeFlagged, const std::string& proxyHost,
                                 int32_t proxyPort, const std::string& proxyUser,
                                 const std::string& proxyPassword, bool embedded, const std::string& serverUrl)
    : TVorlumePackageList(includeFlagged, embedded),
      Http(std::make_unique<THttpTransfer>()),
      CategoryId(categoryId),
      ServerUrl(serverUrl) {
    Http->SetProxy(proxyHost, IntToStr(proxyPort), proxyUser, proxyPassword);
    Http->OnStatus = [this](THttpStatusEvent event, const std::string& value) { SocketStatus(event, value); };
}

TVorlumeUpdater::~TVorlumeUpdater() = default;

std::string TVorlumeUpdater::PackageListUrl(uint8_t update) const {
    std::string url = ServerUrl + kListPath + "?catid=" + IntToStr(CategoryId) + "&update=" + IntToStr(update);
    if (Customization.Id > 0) url += "&custom=" + IntToStr(Customization.Id);
    for (size_t i = 0; i < Options.size(); ++i)
        url += (i == 0 ? "&options=" : ",") + EncodeQueryValue(Options[i]);
    return url;
}

void TVorlumeUpdater::QueryServer(uint8_t update) {
    Fetch(*Http, PackageListUrl(update), "The package list", [this](TMemoryStream& body) { ReadServerList(body); });
}

void TVorlumeUpdater::GetRtfText(TStream& target, int32_t textId, int32_t languageNumber) {
    const std::string name = "RTF_" + IntToStr(textId) + "_" + IntToStr(languageNumber);
    if (TMemoryStream* custom = Customization.Resources ? Customization.Resources->Find("RTF", name) : nullptr) {
        CopyWhole(*custom, target);
    } else if (Embedded) {
        TResourceStream text(name, "RTF");
        CopyWhole(text, target);
    } else {
        const std::string url = ServerUrl + kRtfPath + "?id=" + IntToStr(textId) + "&lang=" +
                                IntToStr(languageNumber);
        Fetch(*Http, url, "The text " + name, [&target](TMemoryStream& body) { CopyWhole(body, target); });
    }
}
