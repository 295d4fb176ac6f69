/*
 * Checks the lookups between layer names and numbers and the bit masks built from names. Names
 * registered through Physics last only as long as the test world, so each test creates one first.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace Engine;

TEST(LayerMask, BuiltInNamesAndLookups) {
    TestSupport::TestWorld w;
    struct Case {
        const char* name;
        int layer;
    } cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"Button", -1},
        {"", -1}};
    for (auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        // -1 means no such layer and has no name to look up in return.
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    // A layer without a name and a number out of range both give an empty string.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMask, RegisteredNamesMakeMasksAndResetWithTheWorld) {
    {
        TestSupport::TestWorld w;
        Physics::SetLayerName(8, "PlayerItem");
        Physics::SetLayerName(9, "BotItem");
        Physics::SetLayerName(31, "Button");
        EXPECT_EQ(LayerMask::NameToLayer("Button"), 31);
        EXPECT_EQ(LayerMask::GetMask({"PlayerItem", "BotItem"}), (1 << 8) | (1 << 9));
        // An unknown name adds no bit to the mask.
        EXPECT_EQ(LayerMask::GetMask({"PlayerItem", "Nope"}), 1 << 8);
        // Bit 31 is the sign bit of an int, so the mask is compared as unsigned.
        EXPECT_EQ(static_cast<unsigned>(LayerMask::GetMask({"Button"})), 1u << 31);
        EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Default", "UI"}), (1 << 0) | (1 << 5));
        Physics::SetLayerName(40, "Out of range");  // ignored
        EXPECT_EQ(LayerMask::NameToLayer("Out of range"), -1);
    }
    // Created after the block has destroyed the first world, whose names must be gone.
    TestSupport::TestWorld next;
    EXPECT_EQ(LayerMask::NameToLayer("PlayerItem"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}
