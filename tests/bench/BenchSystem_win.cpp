// The benchmark's system queries on Windows.
#include "BenchSystem.h"

#include <windows.h>
#include <psapi.h>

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

TAddressSpace FreeAddressSpace() {
    TAddressSpace space;
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    auto* address = static_cast<uint8_t*>(info.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    while (address < info.lpMaximumApplicationAddress &&
           VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_FREE) {
            space.TotalFree += region.RegionSize;
            if (region.RegionSize > space.LargestFree) space.LargestFree = region.RegionSize;
        }
        address = static_cast<uint8_t*>(region.BaseAddress) + region.RegionSize;
    }
    return space;
}
