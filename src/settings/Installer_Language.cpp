#include "settings/Installer_Language.h"

#include "BuildSettings.h"
#include "foundation/Unit_XmlNode.h"
#include "packages/Unit_CarriedContainer.h"
#include "packages/Unit_Customization.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Streams.h"
#include "platform/Text.h"
#include "foundation/Installer_Strings.h"
#include "foundation/Unit_UniCode.h"

namespace {
const char* const kContainerName = "LANGUAGES";
}  // namespace

// --- TInstallerLanguage ---

TInstallerLanguage::TInstallerLanguage()
    : Strings(std::make_unique<TStringMapRBTree>()),
      Url(BuildSettings::ProductWebSiteUrl),
      Flag(std::make_unique<TPNGWrapper>()) {}

TInstallerLanguage::~TInstallerLanguage() {
    Flag.reset();
    Strings.reset();
}

void TInstallerLanguage::SetString(const std::string& key, const std::string& value) {
    ::SetString(*Strings, key, value);
}

std::string TInstallerLanguage::GetString(const std::string& key) { return ::GetString(*Strings, key); }

void TInstallerLanguage::LoadStrings(TStream& stream) { ::LoadStrings(*Strings, stream); }

void TInstallerLanguage::ApplyCustomStrings() {
    Customization.ApplyStrings("CUSTOM_" + Suffix, [this](const std::string& key, const std::string& value) {
        SetString(key, value);
    });
}

void TInstallerLanguage::LoadFromProgram() {
    {
        TResourceStream table("INSTALLER_" + Suffix, "TXT");
        LoadStrings(table);
    }
    ApplyCustomStrings();
    Flag->LoadFromResource(UpperCase("LANGUAGE_" + Suffix));
}

void TInstallerLanguage::LoadFromContainer(TCryptedResource& container) {
    {
        TMemoryStream table;
        if (container.ExtractFile("TXT", UpperCase("INSTALLER_" + Suffix), table)) {
            table.SetPosition(0);
            LoadStrings(table);
        }
    }
    ApplyCustomStrings();
    TMemoryStream flag;
    if (container.ExtractFile("PNG", UpperCase("LANGUAGE_" + Suffix), flag)) {
        flag.SetPosition(0);
        Flag->LoadFromStream(flag);
    }
}

// --- TInstallerLanguageHandler ---

TInstallerLanguageHandler::TInstallerLanguageHandler() = default;

TInstallerLanguageHandler::~TInstallerLanguageHandler() = default;

void TInstallerLanguageHandler::Load() {
    try {
        Source = ReadCarriedContainer(kContainerName, *ContainerKeys,
                                      [this](TCryptedResource& container) { LoadFromContainer(container); });
    } catch (const std::exception&) {
        LoadDefault();
        return;
    }
    // The wizard needs at least one language.
    if (Languages.empty()) LoadDefault();
}

void TInstallerLanguageHandler::LoadFromFile(const std::string& fileName) {
    try {
        TUniCodeFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        TCryptedResource container(file, *ContainerKeys);
        Languages.clear();
        LoadFromContainer(container);
        // The file is not the program's own container: nothing to copy on.
        Source = TResourceSource::None;
    } catch (const std::exception&) {
        LoadDefault();
        return;
    }
    if (Languages.empty()) LoadDefault();
}

void TInstallerLanguageHandler::LoadDefault() {
    Languages.clear();
    Source = TResourceSource::None;
    auto english = std::make_unique<TInstallerLanguage>();
    english->LoadFromProgram();
    Languages.push_back(std::move(english));
}

void TInstallerLanguageHandler::LoadFromContainer(TCryptedResource& container) {
    TMemoryStream list;
    if (!container.ExtractFile("XML", kContainerName, list)) return;
    list.SetPosition(0);
    TXMLFile document(list, list.GetSize(), false, false);
    for (const auto& element : document.Root()->Children) {
        if (element->Name != "language") continue;
        int32_t id = 0;
        if (!TryDecimalToInt(element->GetValue("id", "0"), id)) id = 0;
        const std::string suffix = UpperCase(element->GetValue("suffix", ""));
        if (id < 0 || suffix.empty()) continue;
        auto language = std::make_unique<TInstallerLanguage>();
        language->Id = static_cast<uint8_t>(id & 0xFF);
        language->Suffix = suffix;
        language->Code = UpperCase(element->GetValue("code", ""));
        language->Url = element->GetValue("url", BuildSettings::ProductWebSiteUrl);
        language->LoadFromContainer(container);
        Languages.push_back(std::move(language));
    }
}

TInstallerLanguage* TInstallerLanguageHandler::Items(int32_t index) const {
    if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return Languages[static_cast<size_t>(index)].get();
}

TInstallerLanguage* TInstallerLanguageHandler::FindById(uint8_t id) const {
    for (const auto& language : Languages)
        if (language->Id == id) return language.get();
    return Languages.empty() ? nullptr : Languages.front().get();
}

uint8_t TInstallerLanguageHandler::DetectSystemLanguage() const {
    try {
        const std::string abbreviation = UserLanguageAbbreviation();
        if (abbreviation.empty()) return 0;  // an empty code matches nothing
        for (const auto& language : Languages)
            if (language->Code == abbreviation) return language->Id;
    } catch (const std::exception&) {
        // Locale detection never fails outward.
    }
    return 0;
}

bool TInstallerLanguageHandler::CopyToDirectory(const std::string& directory, TUndoJournal* journal) {
    if (Source == TResourceSource::None) return false;
    try {
        CopyCarriedContainer(kContainerName, Source, IncludeTrailingPathDelimiter(directory) + "language.dat", journal);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
