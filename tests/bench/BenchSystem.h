// What the benchmark asks of the system it runs on.
#pragma once

#include <cstdint>
#include <string>

// The process's peak resident memory so far, in bytes.
uint64_t PeakMemoryBytes();
// The process's resident memory now, in bytes.
uint64_t CurrentMemoryBytes();
// Gives the memory the process has freed back to the system, so that what
// is allocated next is fresh and first touched again, as in a new process.
void ReleaseFreedMemory();
// The largest block and all the address space the process can still
// reserve, in bytes; zero where the system does not say.
struct TAddressSpace {
    uint64_t LargestFree = 0;
    uint64_t TotalFree = 0;
};
TAddressSpace FreeAddressSpace();
