// The named resources of a 32-bit Windows program, read from its file on any
// host: what a built setup program carries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// (type, name) -> bytes of the first language; only resources whose type and
// name are strings (numbered ones are left out). Raises on a file that is not
// a PE32 program or whose resource tree leaves the file.
using TPeResources = std::map<std::pair<std::string, std::string>, std::vector<uint8_t>>;
TPeResources ReadPeResources(const std::vector<uint8_t>& image);
