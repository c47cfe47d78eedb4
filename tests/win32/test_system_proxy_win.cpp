// The system proxy as Wine's registry holds it: each case writes the two
// values of the user's internet settings, reads them back through
// GetSystemProxy, and the values found before are restored afterwards.
#include "RegistryTestKey.h"
#include "platform/Exceptions.h"
#include "settings/Installer_SystemProxy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct TRawValue {
    DWORD Type;
    std::vector<uint8_t> Data;
};

TRawValue Sz(const std::string& text) { return {REG_SZ, TRegistryTestKey::Utf16Bytes(text)}; }
TRawValue Dword(uint8_t value) { return {REG_DWORD, {value, 0, 0, 0}}; }
TRawValue Binary(std::vector<uint8_t> data) { return {REG_BINARY, std::move(data)}; }

// Holds the internet-settings key and puts its proxy values back when done.
class TInternetSettings {
public:
    TInternetSettings() {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
        for (auto& [name, saved] : FSaved) saved = Query(name);
    }
    ~TInternetSettings() {
        for (auto& [name, saved] : FSaved) Set(name, saved);
        RegCloseKey(FKey);
    }
    void Set(const wchar_t* name, const std::optional<TRawValue>& value) {
        if (!value) {
            RegDeleteValueW(FKey, name);
            return;
        }
        ASSERT_EQ(RegSetValueExW(FKey, name, 0, value->Type, value->Data.data(),
                                 static_cast<DWORD>(value->Data.size())), ERROR_SUCCESS);
    }

private:
    std::optional<TRawValue> Query(const wchar_t* name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(FKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        TRawValue value{type, std::vector<uint8_t>(size)};
        RegQueryValueExW(FKey, name, nullptr, &type, value.Data.data(), &size);
        return value;
    }

    HKEY FKey = nullptr;
    std::pair<const wchar_t*, std::optional<TRawValue>> FSaved[2] = {{L"ProxyServer", {}}, {L"ProxyEnable", {}}};
};

struct TProxyCase {
    const char* Title;
    std::optional<TRawValue> ProxyServer, ProxyEnable;
    bool Result;
    std::string Server;  // "-" and port -7: left as they were
    int32_t Port;
    bool Enabled;
};
}  // namespace

TEST(SystemProxy, ReadsServerPortAndSwitchFromTheInternetSettings) {
    const TProxyCase cases[] = {
        {"host, port, integer on", Sz("proxy.lan:8080"), Dword(1), true, "proxy.lan", 8080, true},
        {"no colon, no switch", Sz("proxy.lan"), std::nullopt, true, "proxy.lan", 80, true},
        {"integer off", Sz("proxy.lan:8080"), Dword(0), true, "proxy.lan", 8080, false},
        {"per-protocol form", Sz("http=proxy.lan:3128;https=proxy.lan:3129"), std::nullopt, true, "http=proxy.lan", 80, true},
        {"empty port", Sz("proxy.lan:"), std::nullopt, true, "proxy.lan", 80, true},
        {"port with a tail", Sz("proxy.lan:80x"), std::nullopt, true, "proxy.lan", 80, true},
        {"empty text switch", Sz("p:1"), Sz(""), true, "p", 1, true},
        {"text off, any case", Sz("p:1"), Sz("FALSE"), true, "p", 1, false},
        {"adjacent off words", Sz("p:1"), Sz("None Disabled"), true, "p", 1, false},
        {"letter t", Sz("p:1"), Sz("t"), true, "p", 1, true},
        {"digit 0 as expandable", Sz("p:1"), TRawValue{REG_EXPAND_SZ, TRegistryTestKey::Utf16Bytes("0")}, true, "p", 1, false},
        {"part of a word is neither", Sz("p:1"), Sz("disable"), true, "p", 1, true},
        {"binary off", Sz("p:1"), Binary({0}), true, "p", 1, false},
        {"binary on", Sz("p:1"), Binary({1}), true, "p", 1, true},
        {"other type keeps on", Sz("p:1"), TRawValue{REG_MULTI_SZ, TRegistryTestKey::Utf16Bytes("0")}, true, "p", 1, true},
        {"switch without server", std::nullopt, Dword(1), false, "-", -7, true},
        {"empty server", Sz(""), Sz("yes"), false, "-", -7, true},
        {"nothing set", std::nullopt, std::nullopt, false, "-", -7, false},
    };
    TInternetSettings settings;
    for (const TProxyCase& c : cases) {
        SCOPED_TRACE(c.Title);
        settings.Set(L"ProxyServer", c.ProxyServer);
        settings.Set(L"ProxyEnable", c.ProxyEnable);
        std::string server = "-";
        int32_t port = -7;
        bool enabled = !c.Enabled;
        EXPECT_EQ(GetSystemProxy(server, port, enabled), c.Result);
        EXPECT_EQ(server, c.Server);
        EXPECT_EQ(port, c.Port);
        EXPECT_EQ(enabled, c.Enabled);
    }
}

TEST(SystemProxy, ValuesOfAnUnfitTypeRaise) {
    const std::pair<std::optional<TRawValue>, std::optional<TRawValue>> cases[] = {
        {Sz("p:1"), Binary({1, 0})},         // binary switch longer than one byte
        {Binary({'p', ':', '1'}), Dword(1)},  // binary server
    };
    TInternetSettings settings;
    for (const auto& [proxyServer, proxyEnable] : cases) {
        settings.Set(L"ProxyServer", proxyServer);
        settings.Set(L"ProxyEnable", proxyEnable);
        std::string server;
        int32_t port;
        bool enabled;
        EXPECT_THROW(GetSystemProxy(server, port, enabled), ERegistryException);
    }
}
