// What an installation left in its directory for the programs that come
// after the wizard: the settings of "install.dat" and the record of
// "installstate.dat" (packages with their versions and files, the additional
// files, the install options).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TInstalledPackage {
    int32_t Id = 0;
    int32_t Version = 0;
    std::vector<std::string> Files;  // relative to the installation directory
};

class TInstallationRecord {
public:
    // Reads both files of the directory. Raises when one is missing or is not
    // what the wizard writes; the fields then hold what was read before.
    void Load(const std::string& directory);
    // Only "install.dat".
    void LoadSettings(const std::string& directory);

    // A recorded relative file name as a path below Directory; raises for a
    // name that is empty, absolute or climbs out of the directory.
    std::string PathOf(const std::string& relativeName) const;

    std::string Directory;  // with a trailing delimiter
    int32_t Category = 0;
    uint8_t LanguageId = 0;
    bool PerUser = false;
    std::string ProxyServer;
    int32_t ProxyPort = 3128;
    std::string ProxyUser;
    std::string ProxyPassword;  // deciphered; empty when it cannot be
    bool UseProxy = false;
    std::vector<TInstalledPackage> Packages;
    std::vector<std::string> AdditionalFiles;
    std::vector<std::string> Options;
};
