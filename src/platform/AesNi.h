// AES-128 in ECB mode with the processor's AES instructions, four blocks at
// a time: the bulk path where the crypto library works block by block. Where
// the processor has the vector forms of the instructions, the wide path takes
// eight blocks at a time, two in each 256-bit register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// True when this processor has the AES instructions (and this build can use them).
bool AesNiAvailable();
// True when it also has their 256-bit vector forms and the system saves those registers.
bool AesWideAvailable();

// The expanded key: eleven round keys for each direction, and the path that runs them.
struct TAesNiSchedule {
    uint8_t Encipher[176];
    uint8_t Decipher[176];
    bool Wide = false;
};

// The expanded key for the four-block path, or with wide for the eight-block
// one; raises Exception when the processor cannot run that path.
std::unique_ptr<TAesNiSchedule> AesNiExpandKey(const uint8_t key[16], bool wide = false);
// With a schedule from AesNiExpandKey only.
void AesNiEncipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount);
void AesNiDecipher(const TAesNiSchedule& schedule, const uint8_t* in, uint8_t* out, size_t blockCount);
