// The host stand-in of the shell start: the program runs in the given
// directory with the parameters split at blanks, and the call waits for it.
#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Process.h"

#include <filesystem>
#include <fstream>

TEST(ProcessPosix, RunsInTheDirectoryAndWaits) {
    TTempDirectory dir;
    std::ofstream(dir / "script.sh") << "sleep 1; echo done > marker\n";
    RunAndWait("/bin/sh", "script.sh", dir.Path(), true);  // found relative to the directory
    EXPECT_TRUE(std::filesystem::exists(dir / "marker"));
    RunAndWait("/usr/bin/touch", "first second", dir.Path(), true);
    EXPECT_TRUE(std::filesystem::exists(dir / "first"));
    EXPECT_TRUE(std::filesystem::exists(dir / "second"));
    EXPECT_THROW(RunAndWait(dir / "missing", "", dir.Path(), true), Exception);
}
