// Inflating the zlib streams (RFC 1950) in which containers hold their files.
#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kInflateStep = 32768;

// Inflates the zlib stream from source's position into target at its
// position, 32768 bytes at a time. Raises Exception "invalid compressed data"
// when the stream is damaged, ends before its end marker or is followed by
// further bytes.
void InflateStream(TStream& source, TStream& target);

// The same for a file whose unpacked size is recorded: inflating stops once
// the output would pass that size, and an output that ends short of it is
// refused. Every message names the file (name, shown with control
// characters escaped).
void InflateStream(TStream& source, TStream& target, uint64_t size, const std::string& name);

// One inflate state with its own input and output buffers, reused for file
// after file (one thread at a time). The output buffer holds outputSize
// bytes: a file of at most that size reaches its target in one write.
class TInflater {
public:
    explicit TInflater(int32_t outputSize = kInflateStep);
    ~TInflater();
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // As InflateStream; size UINT64_MAX stands for no recorded size.
    void Inflate(TStream& source, TStream& target, uint64_t size, const std::string& name);

private:
    struct TState;
    std::unique_ptr<TState> FState;
    std::vector<uint8_t> FIn, FOut;
};
