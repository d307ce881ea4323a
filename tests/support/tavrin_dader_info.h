#pragma once
// Every plug-in of the product describes itself to the host alike.

#include <gtest/gtest.h>

#include "plugin/plugin/plugin.h"

inline void expectTavrinDaderInfo(const plugin::plugin::PluginInfo& info) {
    EXPECT_EQ(info.vendor, "VELK GmbH");
    EXPECT_EQ(info.product, "Tavrin Dader");
    EXPECT_EQ(info.version, "not specified");
    EXPECT_EQ(info.versionMajor, -1);
    EXPECT_EQ(info.versionMinor, -1);
    EXPECT_EQ(info.versionPatch, -1);
    EXPECT_EQ(info.build, -1);
}
