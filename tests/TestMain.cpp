// The test programs start as every program does, with the build's container
// keys registered, and then run the suites.
#include "keys/BuildContainerKeys.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Plain LF line ends on the standard output, so the test list that ctest
    // reads from a Windows test program has one test name a line.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    RegisterBuildContainerKeys();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
