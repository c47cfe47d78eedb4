// A scratch key below HKEY_CURRENT_USER\Software\VorlumeTests for one test,
// deleted with everything below it afterwards, and raw access to its values.
#pragma once

#include "platform/Text.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

class TRegistryTestKey {
public:
    TRegistryTestKey() : Path("Software\\VorlumeTests\\" + std::to_string(std::random_device()())) {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(Path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &Key, nullptr), ERROR_SUCCESS);
    }
    ~TRegistryTestKey() {
        RegCloseKey(Key);
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(Path).c_str());
    }
    TRegistryTestKey(const TRegistryTestKey&) = delete;
    TRegistryTestKey& operator=(const TRegistryTestKey&) = delete;

    void SetRaw(const std::string& name, DWORD type, const std::vector<uint8_t>& data) {
        ASSERT_EQ(RegSetValueExW(Key, Wide(name).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    // The value's bytes as the UTF-16 interface returns them; type REG_NONE
    // when it is missing.
    std::vector<uint8_t> GetRaw(const std::string& name, DWORD& type) {
        DWORD size = 0;
        type = REG_NONE;
        if (RegQueryValueExW(Key, Wide(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
        std::vector<uint8_t> data(size);
        RegQueryValueExW(Key, Wide(name).c_str(), nullptr, &type, data.data(), &size);
        data.resize(size);
        return data;
    }
    static std::vector<uint8_t> Utf16Bytes(const std::string& text) {
        const std::u16string units = Utf8ToUtf16(text);
        const auto* p = reinterpret_cast<const uint8_t*>(units.c_str());
        return std::vector<uint8_t>(p, p + 2 * (units.size() + 1));
    }

    const std::string Path;  // below HKEY_CURRENT_USER, without a leading "\"
    HKEY Key = nullptr;
};
