// The wizard carries the package list and the packages the build makes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string WindowsPath(std::string hostPath) {
    std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
    return "Z:" + hostPath;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

std::string ResourceOf(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC info = FindResourceW(module, name, type);
    HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    if (!data) return "";
    return std::string(static_cast<const char*>(LockResource(data)), SizeofResource(module, info));
}
}  // namespace

TEST(CarriedPackages, TheWizardHoldsTheListAndEveryPackage) {
    const std::wstring exe = [] {
        const std::string path = WindowsPath(VORLUME_SETUP_EXE);
        return std::wstring(path.begin(), path.end());
    }();
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const std::string list = FileBytes(WindowsPath(VORLUME_TEST_FIXTURES "/../../resources/INSTALL.xml"));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(ResourceOf(module, L"INSTALL", L"XML"), list);
    for (const wchar_t* id : {L"5100", L"5101", L"5102", L"5103", L"5104"}) {
        const std::wstring name = std::wstring(L"PACKAGE_") + id;
        const std::string built =
            FileBytes(WindowsPath(VORLUME_PACKAGES_BUILD_DIR "/PACKAGE_") + std::string(id, id + 4) + ".dat");
        ASSERT_FALSE(built.empty());
        EXPECT_EQ(ResourceOf(module, name.c_str(), L"DAT"), built) << std::string(id, id + 4);
    }
    FreeLibrary(module);
}
