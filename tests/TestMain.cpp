// The test programs start as every program does, with the build's container
// keys registered, and then run the suites.
#include "keys/BuildContainerKeys.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    RegisterBuildContainerKeys();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
