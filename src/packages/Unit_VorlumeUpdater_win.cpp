// The package list and the update server's requests.
#include "packages/Unit_VorlumeUpdater.h"

#include "foundation/Unit_XmlNode.h"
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

std::unique_ptr<TXMLFile> ReadList(TStream& stream) {
    return std::make_unique<TXMLFile>(stream, stream.GetSize() - stream.GetPosition(), false, false);
}
}  // namespace

TVorlumeUpdaterPackage::~TVorlumeUpdaterPackage() = default;

void TVorlumeUpdaterPackage::Download(THttpTransfer& http, const std::string& serverUrl) {
    Data = std::make_unique<TMemoryStream>();
    const std::string url = serverUrl + kDownloadPath + "?id=" + IntToStr(Id);
    try {
        Fetch(http, url, "The package \"" + Name + "\"", [this](TMemoryStream& body) { CopyWhole(body, *Data); });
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
    : Http(std::make_unique<THttpTransfer>()),
      PackageIndex(std::make_unique<TIntObjectMap>()),
      CategoryId(categoryId),
      IncludeFlagged(includeFlagged),
      Embedded(embedded),
      ServerUrl(serverUrl) {
    Http->SetProxy(proxyHost, IntToStr(proxyPort), proxyUser, proxyPassword);
    Http->OnStatus = [this](THttpStatusEvent event, const std::string& value) { SocketStatus(event, value); };
}

TVorlumeUpdater::~TVorlumeUpdater() = default;

void TVorlumeUpdater::AddOption(const std::string& option) {
    for (const std::string& existing : Options)
        if (existing == option) return;
    Options.push_back(option);
}

TVorlumeUpdaterPackage* TVorlumeUpdater::FindPackage(int32_t id) {
    return static_cast<TVorlumeUpdaterPackage*>(PackageIndex->Get(id));
}

TVorlumeUpdaterPackage* TVorlumeUpdater::GetOrAddPackage(int32_t id) {
    if (TVorlumeUpdaterPackage* found = FindPackage(id)) return found;
    Packages.push_back(std::make_unique<TVorlumeUpdaterPackage>(id));
    PackageIndex->Add(id, Packages.back().get());
    return Packages.back().get();
}

void TVorlumeUpdater::LoadPackageList() {
    try {
        TResourceStream stream("INSTALL", "XML");
        LoadPackageList(stream);
    } catch (...) {
        // No carried list: no carried packages.
    }
}

void TVorlumeUpdater::LoadPackageList(TStream& stream) {
    std::vector<std::string> taken;  // the option of every package entered
    try {
        const std::unique_ptr<TXMLFile> list = ReadList(stream);
        for (const auto& node : list->Root()->Children) {
            if (node->Name != "package") continue;
            const int32_t flags = node->GetInteger("flags");
            std::string option = node->GetValue("option", "");
            bool accepted = option.empty();
            for (const std::string& existing : Options) accepted = accepted || existing == option;
            if (option.empty()) {
                option = node->GetValue("feature", "");
                if (!option.empty()) AddOption(option);
            }
            if (!accepted || ((flags & 1) != 0 && !IncludeFlagged)) continue;
            TVorlumeUpdaterPackage* p = GetOrAddPackage(node->GetInteger("id"));
            p->Name = node->GetValue("name");
            p->EmbeddedVersion = node->GetInteger("version");
            p->FileSize = node->GetInteger("filesize");
            p->Flags = flags;
            taken.push_back(option);
        }
        if (Embedded) Options = taken;
    } catch (...) {
        // What was entered so far stays.
    }
}

std::string TVorlumeUpdater::PackageListUrl(uint8_t update) const {
    std::string url = ServerUrl + kListPath + "?catid=" + IntToStr(CategoryId) + "&update=" + IntToStr(update);
    if (Customization.Id > 0) url += "&custom=" + IntToStr(Customization.Id);
    for (size_t i = 0; i < Options.size(); ++i)
        url += (i == 0 ? "&options=" : ",") + EncodeQueryValue(Options[i]);
    return url;
}

void TVorlumeUpdater::QueryServer(uint8_t update) {
    Fetch(*Http, PackageListUrl(update), "The package list", [this](TMemoryStream& body) {
        const std::unique_ptr<TXMLFile> list = ReadList(body);
        for (const auto& node : list->Root()->Children) {
            if (node->Name != "package") continue;
            const int32_t flags = node->GetInteger("flags");
            if ((flags & 1) != 0 && !IncludeFlagged) continue;
            TVorlumeUpdaterPackage* p = GetOrAddPackage(node->GetInteger("id"));
            p->Name = node->GetValue("name");
            p->ServerVersion = node->GetInteger("version");
            p->FileSize = node->GetInteger("filesize");
            p->Flags = flags;
        }
    });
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
