// Inflating the zlib streams (RFC 1950) in which containers hold their files.
#pragma once

#include "platform/Streams.h"

#include <cstdint>

constexpr int32_t kInflateStep = 32768;

// Inflates the zlib stream from source's position into target at its
// position, 32768 bytes at a time. Raises Exception "invalid compressed data"
// when the stream is damaged, ends before its end marker or is followed by
// further bytes.
void InflateStream(TStream& source, TStream& target);
