// Base64 text of bytes in the standard alphabet with "=" padding and no line
// breaks, and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Base64Encode(const uint8_t* data, size_t size);
// False, with bytes left empty, unless text is whole groups of four alphabet
// characters, where only the last group may end in one or two "=".
bool Base64Decode(const std::string& text, std::vector<uint8_t>& bytes);
