// The registry class with one more write: a string value through the UTF-16
// interface, for texts outside ASCII (shell integration). Windows only.
#pragma once

#include "platform/Registry.h"

class TPortableRegistry : public TRegistry {
public:
    // Writes a REG_SZ value into the current key; a refused write is ignored
    // and leaves the value as it was.
    void WriteUnicodeString(const std::string& name, const std::string& text);
};
