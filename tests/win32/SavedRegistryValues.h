// Values of an existing registry key that a test changes: their data is kept
// when the object is made and put back (or the values deleted again) when it
// goes away.
#pragma once

#include "RegistryTestKey.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRawValue {
    DWORD Type;
    std::vector<uint8_t> Data;
};

inline TRawValue Sz(const std::string& text) { return {REG_SZ, TRegistryTestKey::Utf16Bytes(text)}; }
inline TRawValue Dword(uint32_t value) {
    return {REG_DWORD, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}};
}
inline TRawValue Binary(std::vector<uint8_t> data) { return {REG_BINARY, std::move(data)}; }

class TSavedRegistryValues {
public:
    TSavedRegistryValues(HKEY root, const wchar_t* path, std::vector<std::wstring> names) {
        RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
        for (std::wstring& name : names) FSaved.emplace_back(name, Query(name));
    }
    ~TSavedRegistryValues() {
        for (auto& [name, saved] : FSaved) Set(name, saved);
        RegCloseKey(FKey);
    }
    TSavedRegistryValues(const TSavedRegistryValues&) = delete;
    TSavedRegistryValues& operator=(const TSavedRegistryValues&) = delete;

    // Writes the value, or deletes it for nullopt.
    void Set(const std::wstring& name, const std::optional<TRawValue>& value) {
        if (!value) {
            RegDeleteValueW(FKey, name.c_str());
            return;
        }
        ASSERT_EQ(RegSetValueExW(FKey, name.c_str(), 0, value->Type, value->Data.data(),
                                 static_cast<DWORD>(value->Data.size())), ERROR_SUCCESS);
    }

private:
    std::optional<TRawValue> Query(const std::wstring& name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(FKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        TRawValue value{type, std::vector<uint8_t>(size)};
        RegQueryValueExW(FKey, name.c_str(), nullptr, &type, value.Data.data(), &size);
        return value;
    }

    HKEY FKey = nullptr;
    std::vector<std::pair<std::wstring, std::optional<TRawValue>>> FSaved;
};

// The proxy values of the user's internet settings.
class TInternetSettings : public TSavedRegistryValues {
public:
    TInternetSettings()
        : TSavedRegistryValues(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                               {L"ProxyServer", L"ProxyEnable"}) {}
};
