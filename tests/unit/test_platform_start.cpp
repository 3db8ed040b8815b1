// The stand-in's start-up: one ordered list, lowest layer first, started
// once per program.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/Platform.h"
#include "sim/modules.h"

TEST(PlatformStartTest, EveryModuleStartsOnceInLayerOrder) {
    // Runs reset in this order and check in the reverse one, so a module
    // that moves in the list changes what a run reports first.
    EXPECT_EQ(sim::StartedModules(),
              (std::vector<std::string>{"win", "afx", "ado", "excel", "arx", "dxf", "render", "host"}));
    EXPECT_THROW(host::StartPlatform(), std::logic_error);
    EXPECT_EQ(sim::StartedModules().size(), 8u);
}
