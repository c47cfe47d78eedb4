// A seeded payload that looks like an application's installed tree: shared
// libraries (60 % of the bytes, few and large, partly compressible) and
// headers and scripts (40 %, many and small, text).
#pragma once

#include <cstdint>
#include <string>

struct TPayloadSummary {
    int Files = 0;
    uint64_t Bytes = 0;
};

// Writes about megabytes MiB of files below directory; the same seed gives
// the same tree.
TPayloadSummary WritePayload(const std::string& directory, uint64_t megabytes, uint64_t seed);
