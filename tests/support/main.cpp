// The tests' main: starts the stand-in's modules as qevhost does, then runs
// the tests (each test makes its own run).
#include <gtest/gtest.h>

#include "host/Platform.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    host::StartPlatform();
    return RUN_ALL_TESTS();
}
