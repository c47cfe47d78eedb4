// The system proxy as Wine's registry holds it: each case writes the two
// values of the user's internet settings, reads them back through
// GetSystemProxy, and the values found before are restored afterwards.
#include "SavedRegistryValues.h"
#include "platform/Exceptions.h"
#include "settings/Installer_SystemProxy.h"

#include <gtest/gtest.h>

namespace {
// One row pairs the raw registry values to write with what GetSystemProxy must return and leave in
// its three output arguments. The first test runs a table of such rows through one
// TInternetSettings object, writing both values anew each time so that no row inherits from the
// one before. The second test covers values whose registry type or length can't be read and which
// must raise ERegistryException.
struct TProxyCase {
    const char* Title;
    // An empty optional stands for a value that is absent from the registry, which differs from
    // one holding an empty text.
    std::optional<TRawValue> ProxyServer, ProxyEnable;
    bool Result;
    std::string Server;  // "-" and port -7: left as they were
    int32_t Port;
    bool Enabled;
};
}  // namespace

TEST(SystemProxy, ReadsServerPortAndSwitchFromTheInternetSettings) {
    // The server ends at the first colon and the rest must be a whole number, or the port is 80.
    // In the per-protocol row the rest is "3128;https=proxy.lan:3129", hence server
    // "http=proxy.lan" and port 80. With a server present, a missing, empty or unrecognised switch
    // counts as on. Without a server the result is false, yet the switch is still reported.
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
        // Marker values that no row with a server expects, so a call that returns false shows
        // whether it kept its hands off server and port.
        std::string server = "-";
        int32_t port = -7;
        // Starting from the opposite of the expected value proves that the call sets the switch,
        // even in the rows where it returns false.
        bool enabled = !c.Enabled;
        EXPECT_EQ(GetSystemProxy(server, port, enabled), c.Result);
        EXPECT_EQ(server, c.Server);
        EXPECT_EQ(port, c.Port);
        EXPECT_EQ(enabled, c.Enabled);
    }
}

TEST(SystemProxy, ValuesOfAnUnfitTypeRaise) {
    // The first pair has a fit server and fails on the switch alone; the second has a fit switch
    // and fails on the server.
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
