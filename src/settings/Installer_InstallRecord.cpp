#include "settings/Installer_InstallRecord.h"

#include "BuildSettings.h"
#include "foundation/Unit_XmlNode.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/Installer_PasswordCipher.h"
#include "foundation/Unit_UniCode.h"

#include <memory>

namespace {
std::unique_ptr<TXMLFile> ReadDocument(const std::string& fileName) {
    TUniCodeFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    auto document = std::make_unique<TXMLFile>(stream, stream.GetSize(), false, true);
    if (document->Root()->Name != "root") throw Exception("\"" + fileName + "\" is not an installation record");
    return document;
}

int32_t IntegerOf(TXMLNode& node, const std::string& fileName) {
    int32_t value = 0;
    if (!TryStrToInt(node.Value, value))
        throw Exception("\"" + fileName + "\": " + node.Name + " is not a number: " + node.Value);
    return value;
}
}  // namespace

void TInstallationRecord::LoadSettings(const std::string& directory) {
    Directory = IncludeTrailingPathDelimiter(directory);
    const std::string fileName = Directory + "install.dat";
    const auto document = ReadDocument(fileName);
    TXMLNode& root = *document->Root();
    auto number = [&](const char* name, auto apply) {
        if (TXMLNode* node = root.FindChild(name, false)) apply(IntegerOf(*node, fileName));
    };
    auto text = [&](const char* name, std::string& field) {
        if (TXMLNode* node = root.FindChild(name, false)) field = node->Value;
    };
    if (!root.FindChild("category", false)) throw Exception("\"" + fileName + "\" names no category");
    number("category", [this](int32_t v) { Category = v; });
    number("language", [this](int32_t v) { LanguageId = static_cast<uint8_t>(v & 0xFF); });
    number("type", [this](int32_t v) { PerUser = v != 0; });
    text("proxyserver", ProxyServer);
    number("proxyport", [this](int32_t v) { ProxyPort = v; });
    text("proxyuser", ProxyUser);
    std::string password;
    text("proxypassword", password);
    try {
        ProxyPassword = password.empty() ? "" : PasswordCipher::Decode(password, BuildSettings::SettingsFilePassPhrase);
    } catch (const EConvertError&) {
        ProxyPassword.clear();
    }
    number("useproxy", [this](int32_t v) { UseProxy = v != 0; });
}

void TInstallationRecord::Load(const std::string& directory) {
    LoadSettings(directory);
    const std::string fileName = Directory + "installstate.dat";
    const auto document = ReadDocument(fileName);
    Packages.clear();
    AdditionalFiles.clear();
    Options.clear();
    for (const auto& element : document->Root()->Children) {
        if (element->Name == "package") {
            TInstalledPackage package;
            TXMLNode* id = element->FindChild("id", false);
            TXMLNode* version = element->FindChild("version", false);
            if (!id || !version) throw Exception("\"" + fileName + "\": a package without id or version");
            package.Id = IntegerOf(*id, fileName);
            package.Version = IntegerOf(*version, fileName);
            for (const auto& file : element->Children)
                if (file->Name == "file") package.Files.push_back(file->Value);
            Packages.push_back(std::move(package));
        } else if (element->Name == "additionalfiles") {
            for (const auto& file : element->Children)
                if (file->Name == "file") AdditionalFiles.push_back(file->Value);
        } else if (element->Name == "options") {
            for (const auto& option : element->Children)
                if (option->Name == "option") Options.push_back(option->Value);
        }
    }
}

std::string TInstallationRecord::PathOf(const std::string& relativeName) const {
    std::string path;
    std::string part;
    auto take = [&](void) {
        if (part == "..") throw Exception("The recorded file \"" + relativeName + "\" lies outside the installation");
        if (!part.empty() && part != ".") path += (path.empty() ? "" : std::string(1, PathDelimiter)) + part;
        part.clear();
    };
    if (relativeName.empty() || IsPathDelimiter(relativeName[0]) || relativeName.find(':') != std::string::npos)
        throw Exception("The recorded file \"" + relativeName + "\" is not a name inside the installation");
    for (char c : relativeName) {
        if (IsPathDelimiter(c))
            take();
        else
            part += c;
    }
    take();
    if (path.empty()) throw Exception("The recorded file \"" + relativeName + "\" is not a name inside the installation");
    return Directory + path;
}
