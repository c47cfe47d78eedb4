// The resources vorlume-setup.exe carries for its languages, constants and
// page texts, and the version information of the installer's programs.
#include "BuildSettings.h"
#include "CarriedResources.h"
#include "SignedPrograms.h"
#include "platform/Handles.h"
#include "platform/WideText.h"

#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring WindowsPath(const std::string& unixPath) {
    std::wstring path = L"Z:";
    for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

std::wstring ProgramPath() { return WindowsPath(VORLUME_SETUP_PROGRAM); }

// One string of the program's version information (US English, Unicode), as
// Windows reads it; "" when missing.
std::string VersionString(const std::vector<uint8_t>& info, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return "";
    return Narrow(static_cast<const wchar_t*>(value));
}

}  // namespace

TEST(ProgramResources, CarriesTheLanguagesConstantsAndPageTexts) {
    unique_hmodule program(LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(program);
    auto bytes = [&](const std::wstring& name, const std::wstring& type) {
        HRSRC info = FindResourceW(program.get(), name.c_str(), type.c_str());
        if (!info) return std::vector<uint8_t>();
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(program.get(), info)));
        return std::vector<uint8_t>(data, data + SizeofResource(program.get(), info));
    };
    EXPECT_EQ(bytes(L"LANGUAGES", L"DAT"), CompiledBytes("SHIPPED_LANGUAGES"));
    for (const auto& [name, type] : {std::pair<std::wstring, std::wstring>{L"INSTALLER_ENGLISH", L"TXT"},
                                     {L"LANGUAGE_ENGLISH", L"PNG"}, {L"INSTALLER", L"PNG"},
                                     {L"CONSTANTS", L"XML"}})
        EXPECT_FALSE(bytes(name, type).empty()) << std::string(name.begin(), name.end());
    for (int text : {3, 4})
        for (int language = 1; language <= 6; ++language) {
            const std::wstring name = L"RTF_" + std::to_wstring(text) + L"_" + std::to_wstring(language);
            const std::vector<uint8_t> rtf = bytes(name, L"RTF");
            EXPECT_EQ(std::string(rtf.begin(), rtf.begin() + std::min<size_t>(5, rtf.size())), "{\\rtf")
                << std::string(name.begin(), name.end());
        }
}

TEST(ProgramResources, EveryProgramOfTheInstallerCarriesTheReleasesVersion) {
    const auto programs = SignedPrograms();
    std::vector<std::string> names;
    for (const auto& [path, description] : programs) names.push_back(path.substr(path.rfind('/') + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"vorlume-setup.exe", "vorlumeUninstaller.exe", "vorlumeUpdater.exe"}));
    for (const auto& [program, description] : programs) {
        SCOPED_TRACE(program);
        const std::wstring path = WindowsPath(program);
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        ASSERT_GT(size, 0u);
        std::vector<uint8_t> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
        const std::string name = program.substr(program.rfind('/') + 1);
        EXPECT_EQ(VersionString(info, L"ProductName"), "vorlume");
        EXPECT_EQ(VersionString(info, L"CompanyName"), "vorlume GmbH");
        EXPECT_EQ(VersionString(info, L"FileDescription"), description);
        EXPECT_EQ(VersionString(info, L"OriginalFilename"), name);
        EXPECT_EQ(VersionString(info, L"ProductVersion"), BuildSettings::ProductVersion);
        EXPECT_EQ(VersionString(info, L"FileVersion"), BuildSettings::ProductVersion);
        // The numbers: the release's version, missing parts 0.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwProductVersionLS)) + "." +
                                    std::to_string(LOWORD(fixed->dwProductVersionLS));
        EXPECT_EQ(numbers.rfind(BuildSettings::ProductVersion, 0), 0u) << numbers;
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    }
}
