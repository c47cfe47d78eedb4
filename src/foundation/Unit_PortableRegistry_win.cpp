#include "foundation/Unit_PortableRegistry.h"

void TPortableRegistry::WriteUnicodeString(const std::string& name, const std::string& text) {
    SetUnicodeStringValue(name, text);
}
