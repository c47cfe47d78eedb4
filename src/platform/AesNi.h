// AES-128 in ECB mode with the processor's AES instructions, four blocks at
// a time: the bulk path where the crypto library works block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// True when this processor has the AES instructions (and this build can use them).
bool AesNiAvailable();

// The expanded key: eleven round keys for each direction.
struct TAesNiSchedule {
    uint8_t Encipher[176];
    uint8_t Decipher[176];
};

// The expanded key; raises Exception when AesNiAvailable() is false.
std::unique_ptr<TAesNiSchedule> AesNiExpandKey(const uint8_t key[16]);
// With a schedule from AesNiExpandKey only.
void AesNiEncipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount);
void AesNiDecipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount);
