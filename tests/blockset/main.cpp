// The settings program's tests: the forms library's modules start once,
// then each test makes its own run.
#include <gtest/gtest.h>

#include "vcl/formsim.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vcl::StartPlatform();
    return RUN_ALL_TESTS();
}
