// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>

class TTempDirectory {
public:
    TTempDirectory() {
        std::random_device random;
        const auto test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? test->name() : "test";
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        FPath = std::filesystem::temp_directory_path() /
                ("vorlume-" + name + "-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TTempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    // The directory as a UTF-8 string, with a trailing delimiter.
    std::string Path() const { return Utf8(FPath) + Delimiter(); }
    std::string operator/(const std::string& name) const { return Path() + name; }

    static std::string Utf8(const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    static std::string Delimiter() {
        return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
    }

private:
    std::filesystem::path FPath;
};
