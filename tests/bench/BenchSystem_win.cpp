// The benchmark's system queries on Windows.
#include "BenchSystem.h"

#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <vector>

namespace {
PROCESS_MEMORY_COUNTERS Counters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}
}  // namespace

uint64_t PeakMemoryBytes() { return Counters().PeakWorkingSetSize; }
uint64_t CurrentMemoryBytes() { return Counters().WorkingSetSize; }

void ReleaseFreedMemory() {
    _heapmin();
    HeapCompact(GetProcessHeap(), 0);
}

// What the process can actually reserve: the largest single block (found
// by halving) and, reserving greedily from 1 GiB down to 1 MiB, all of it.
TAddressSpace FreeAddressSpace() {
    TAddressSpace space;
    uint64_t low = 0, high = uint64_t(4) << 30;
    while (high - low > (uint64_t(1) << 20)) {
        const uint64_t mid = (low + high) / 2;
        void* block = VirtualAlloc(nullptr, static_cast<SIZE_T>(mid), MEM_RESERVE, PAGE_NOACCESS);
        if (block) {
            VirtualFree(block, 0, MEM_RELEASE);
            low = mid;
        } else {
            high = mid;
        }
    }
    space.LargestFree = low;
    std::vector<void*> reserved;
    for (uint64_t size = uint64_t(1) << 30; size >= (uint64_t(1) << 20); size /= 2) {
        while (void* block = VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE, PAGE_NOACCESS)) {
            reserved.push_back(block);
            space.TotalFree += size;
        }
    }
    for (void* block : reserved) VirtualFree(block, 0, MEM_RELEASE);
    return space;
}
