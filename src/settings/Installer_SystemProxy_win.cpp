#include "settings/Installer_SystemProxy.h"

#include "platform/Registry.h"
#include "platform/Text.h"

#include <string_view>

namespace {
constexpr const char* kInternetSettings = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// A text value of "ProxyEnable": one word, or adjacent words, of a list.
bool EnabledByText(const std::string& value) {
    std::string framed(1, ' ');
    framed.append(LowerCase(value)).push_back(' ');
    if (std::string_view(" yes true t enabled 1 ").find(framed) != std::string_view::npos) return true;
    return std::string_view(" no false f none disabled 0 ").find(framed) == std::string_view::npos;
}
}  // namespace

bool GetSystemProxy(std::string& server, int32_t& port, bool& enabled) {
    enabled = false;
    std::string text;
    TRegistry reg;
    reg.SetRootKey(TRootKey::CurrentUser);
    if (!reg.OpenKeyReadOnly(kInternetSettings)) return false;

    if (reg.ValueExists("ProxyServer")) text = reg.ReadString("ProxyServer");
    if (!text.empty()) {
        const size_t colon = text.find(':');
        server = text.substr(0, colon);
        // The framework's integer conversion, which also takes "$" and "0x" forms.
        if (colon == std::string::npos || !TryStrToInt(text.substr(colon + 1, 999), port)) port = 80;
        enabled = true;
    }
    if (reg.ValueExists("ProxyEnable")) {
        switch (reg.GetDataType("ProxyEnable")) {
            case TRegDataType::rdString:
            case TRegDataType::rdExpandString:
                enabled = EnabledByText(reg.ReadString("ProxyEnable"));
                break;
            case TRegDataType::rdBinary: {
                uint8_t first = 0;
                reg.ReadBinaryData("ProxyEnable", &first, 1);
                enabled = first != 0;
                break;
            }
            case TRegDataType::rdInteger:
                enabled = reg.ReadInteger("ProxyEnable") != 0;
                break;
            case TRegDataType::rdUnknown:
                break;
        }
    }
    return !text.empty();
}
