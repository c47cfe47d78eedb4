// The piece rule seen from the kernel: this thread's own count of read and
// write system calls (/proc/thread-self/io) around one stream transfer.
#include "TempDirectory.h"
#include "foundation/Unit_UniCode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {
struct TCallCounts {
    long Reads = 0, Writes = 0;
};

TCallCounts Sample() {
        std::ifstream io("/proc/thread-self/io");
    TCallCounts counts;
    std::string key;
    long value;
    while (io >> key >> value) {
        if (key == "syscr:") counts.Reads = value;
        if (key == "syscw:") counts.Writes = value;
    }
    return counts;
}

// The read and write calls made by action, less those of sampling itself.
// The action runs once unmeasured first: the sanitizers make a few calls of
// their own the first time a code path runs.
template <typename TAction>
TCallCounts CallsOf(TAction action) {
    Sample();
    action();
    const TCallCounts a = Sample(), b = Sample();
    action();
    const TCallCounts c = Sample();
    return {(c.Reads - b.Reads) - (b.Reads - a.Reads), (c.Writes - b.Writes) - (b.Writes - a.Writes)};
}
}  // namespace

TEST(UniCodeFilePieces, TransfersAreIssuedInOneMebibytePieces) {
    TTempDirectory dir;
    const int32_t piece = 1048576;  // the largest single system call
    std::vector<uint8_t> data(5 * piece / 2, 0x5A);
    {
        TUniCodeFileStream file(dir / "big.dat", fmCreate);
        const auto calls = CallsOf([&] {
            file.SetPosition(0);
            EXPECT_EQ(file.Write(data.data(), 5 * piece / 2), 5 * piece / 2);
        });
        EXPECT_EQ(calls.Writes, 3);  // 1 MiB, 1 MiB, 0.5 MiB
    }
    TUniCodeFileStream file(dir / "big.dat", fmOpenRead);
    auto calls = CallsOf([&] {
        file.SetPosition(0);
        EXPECT_EQ(file.Read(data.data(), 5 * piece / 2), 5 * piece / 2);
    });
    EXPECT_EQ(calls.Reads, 3);
    // Asking 2 MiB of the last 1.5 MiB: one full piece, then a short one ends it.
    calls = CallsOf([&] {
        file.SetPosition(piece);
        EXPECT_EQ(file.Read(data.data(), 2 * piece), 3 * piece / 2);
    });
    EXPECT_EQ(calls.Reads, 2);
}
