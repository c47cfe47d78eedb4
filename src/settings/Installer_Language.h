// The installer's languages: each with its string table, flag and web
// address, loaded from the program's "LANGUAGES" container or, when that
// cannot be read, the built-in English language alone.
#pragma once

#include "foundation/Installer_Strings.h"
#include "foundation/Unit_StringMapRBTree.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_PNGWrapper.h"
#include "platform/Object.h"
#include "platform/ResourceSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStream;

class TInstallerLanguage : public TObject, public TStringSource {
public:
    TInstallerLanguage();
    TInstallerLanguage(const TInstallerLanguage&) = delete;
    TInstallerLanguage& operator=(const TInstallerLanguage&) = delete;
    ~TInstallerLanguage() override;

    // The string table (keys upper case; an unknown key gives "").
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key) override;
    void LoadStrings(TStream& stream);

    // Table and flag from the program's own resources "INSTALLER_" + Suffix
    // and "LANGUAGE_" + Suffix, with the customer's overrides; raises when a
    // resource is missing.
    void LoadFromProgram();
    // Table and flag from the container's entries; missing entries are skipped.
    void LoadFromContainer(TCryptedResource& container);
    // The language number the update server expects.
    int32_t ServerNumber() const { return Id + 1; }

    std::unique_ptr<TStringMapRBTree> Strings;
    uint8_t Id = 0;
    std::string Suffix = "ENGLISH";
    std::string Code = "ENU";
    std::string Url;
    std::unique_ptr<TPNGWrapper> Flag;

private:
    void ApplyCustomStrings();
};

class TUndoJournal;

class TInstallerLanguageHandler : public TObject {
public:
    TInstallerLanguageHandler();
    TInstallerLanguageHandler(const TInstallerLanguageHandler&) = delete;
    TInstallerLanguageHandler& operator=(const TInstallerLanguageHandler&) = delete;
    ~TInstallerLanguageHandler() override;

    // The languages of the "LANGUAGES" container (module resource, else the
    // compiled-in resource list). When the container cannot be read, or holds
    // no usable language, the built-in English language alone.
    void Load();
    // The languages of a copied container file ("language.dat"), for the
    // programs installed beside it; the built-in English language when the
    // file cannot be read or holds no usable language.
    void LoadFromFile(const std::string& fileName);
    // Replaces the catalogue by the built-in English language.
    void LoadDefault();
    // Appends the languages of the container's list.
    void LoadFromContainer(TCryptedResource& container);

    int32_t Count() const { return static_cast<int32_t>(Languages.size()); }
    // The language at a 0-based index; Exception when out of range.
    TInstallerLanguage* Items(int32_t index) const;
    // The first language with that id; else the first language; null when empty.
    TInstallerLanguage* FindById(uint8_t id) const;
    // The id of the first language whose code is the user's language
    // abbreviation (ENU, DEU, ...); 0 when none is.
    uint8_t DetectSystemLanguage() const;
    // Writes the container unchanged as "language.dat" into the directory;
    // false when the catalogue did not come from a container or writing failed.
    // With a journal, the file written is recorded there first.
    bool CopyToDirectory(const std::string& directory, TUndoJournal* journal = nullptr);

    std::vector<std::unique_ptr<TInstallerLanguage>> Languages;
    TResourceSource Source = TResourceSource::None;
    // The keys that open and check the container: the program's own unless a
    // caller (a test) supplies others.
    TContainerKeysRef ContainerKeys;
};
