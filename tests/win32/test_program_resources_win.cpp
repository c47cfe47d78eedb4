// The resources vorlume-setup.exe carries for its languages, constants and
// page texts.
#include "CarriedResources.h"
#include "platform/Handles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ProgramPath() {
    std::wstring path = L"Z:";
    for (char c : std::string(VORLUME_SETUP_PROGRAM)) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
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
