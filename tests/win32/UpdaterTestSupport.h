// What the updater's suites share: one reference update server for the suite
// over a data folder the tests fill, the English texts, and a recorder of
// progress calls.
#pragma once

#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Events.h"
#include "platform/Streams.h"
#include "settings/Installer_Language.h"
#include "foundation/Unit_UniCode.h"
#include "win32/UpdateServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace updater_test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    const auto file = std::filesystem::u8path(path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ::testing::AssertionResult StartsWith(const std::string& text, const std::string& prefix) {
    if (text.compare(0, prefix.size(), prefix) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not start with \"" << prefix << "\"";
}

// The message of the Exception that action raises; a test failure when none.
template <typename F>
std::string FailureOf(F action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message;
    }
    ADD_FAILURE() << "no exception";
    return "";
}

inline std::string StreamText(TStream& stream) {
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    stream.SetPosition(0);
    if (!text.empty()) stream.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

inline std::string ResourceBytes(const std::string& name, const std::string& type) {
    TResourceStream stream(name, type);
    return StreamText(stream);
}

struct TListEntry {
    int32_t Id;
    std::string Name;
    int32_t Version;
    std::string FileSize;  // "auto": the size of the server's package file
    int32_t Flags = 0;
    std::string Extra = "";  // further child elements, such as <option>A</option>
};

inline std::string PackageList(const std::vector<TListEntry>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<packages>\r\n";
    for (const TListEntry& e : entries)
        xml += "<package><id>" + std::to_string(e.Id) + "</id><name>" + e.Name + "</name><version>" +
               std::to_string(e.Version) + "</version><filesize>" + e.FileSize + "</filesize><flags>" +
               std::to_string(e.Flags) + "</flags>" + e.Extra + "</package>\r\n";
    return xml + "</packages>\r\n";
}

inline std::unique_ptr<TMemoryStream> ListStream(const std::vector<TListEntry>& entries) {
    auto stream = std::make_unique<TMemoryStream>();
    const std::string xml = PackageList(entries);
    stream->WriteBuffer(xml.data(), static_cast<int32_t>(xml.size()));
    stream->SetPosition(0);
    return stream;
}

// A failed request: the server's fault (a control query; empty: no server
// there) and the start of the message it brings.
struct TFailedRequest {
    std::string Fault;
    std::string Message;
};

// No server, a dropped connection, 404, 500, and a body of size bytes cut off
// after `after` bytes ("" when the size is not known here).
inline std::vector<TFailedRequest> FailedRequests(const std::string& what, int after, const std::string& size) {
    const std::string failure = what + " could not be fetched from the update server: ";
    const std::string cut = "The answer ended after " + std::to_string(after) + " of " + size;
    return {{"", failure},
            {"name=drop", failure},
            {"name=status&code=404", failure + "it answered with status 404"},
            {"name=status&code=500", failure + "it answered with status 500"},
            {"name=cut&after=" + std::to_string(after), failure + cut + (size.empty() ? "" : " bytes")}};
}

// The English texts of the program, from the shipped table.
inline std::unique_ptr<TInstallerLanguage> English() {
    auto language = std::make_unique<TInstallerLanguage>();
    TUniCodeFileStream table(VORLUME_TEST_FIXTURES "/../../resources/INSTALLER_ENGLISH.txt",
                             fmOpenRead | fmShareDenyWrite);
    language->LoadStrings(table);
    return language;
}

// Every progress call, in order.
struct TProgressLog {
    std::vector<std::pair<int32_t, std::string>> Calls;
    TInstallProgressEvent Event() {
        return [this](int32_t percent, const std::string& message) { Calls.emplace_back(percent, message); };
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> lines;
        for (const auto& [percent, message] : Calls)
            if (!message.empty()) lines.push_back(message);
        return lines;
    }
    std::vector<int32_t> BarOnly() const {
        std::vector<int32_t> values;
        for (const auto& [percent, message] : Calls)
            if (message.empty()) values.push_back(percent);
        return values;
    }
};

// One update server for the suite; each test starts with an empty data
// folder, no faults and no recorded requests.
class UpdateServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Data = std::make_unique<TTempDirectory>();
        Server = std::make_unique<TUpdateServerProcess>(Data->Path());
    }
    static void TearDownTestSuite() {
        Server.reset();
        Data.reset();
    }
    void SetUp() override {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(Data->Path())))
            std::filesystem::remove_all(entry.path(), ignored);
        Server->Control("clear");
    }

    static std::string DataPath(const std::string& relative) { return *Data / relative; }
    static void ServeList(int32_t category, const std::vector<TListEntry>& entries) {
        WriteBytes(DataPath("lists\\" + std::to_string(category) + ".xml"), PackageList(entries));
    }
    static void ServePackage(int32_t id, const std::string& bytes) {
        WriteBytes(DataPath("packages\\" + std::to_string(id) + ".dat"), bytes);
    }
    static void Fault(const std::string& query) { Server->Control("fault?" + query); }
    static std::string Requests() { return Server->Control("requests"); }
    // Clears the server's faults and requests and adds the fault (a control
    // query); the server's address, or with no fault one that refuses.
    static std::string ServerWith(const std::string& fault) {
        Server->Control("clear");
        if (fault.empty()) return UnreachableUrl();
        Fault(fault);
        return Server->Url();
    }
    // An address on 127.0.0.1 where connections are refused.
    static std::string UnreachableUrl() {
        return "http://127.0.0.1:" + std::to_string(std::stoi(Server->Control("closed-port")));
    }

    static inline std::unique_ptr<TTempDirectory> Data;
    static inline std::unique_ptr<TUpdateServerProcess> Server;
};

}  // namespace updater_test
