// Where a toy put down on the table lands: beside the toys already there, inside its area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/trading/TableLayout.h"

namespace {

using Engine::Vector2;
using Game::TableFootprint;
using Game::TableLayout;

// The bot's half of a table: 2.4 wide, 0.54 deep, around the origin.
const TableFootprint kArea{{0, 0}, {1.2f, 0.27f}};
constexpr float kGap = 0.06f;

std::string Show(Vector2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool InsideArea(const TableFootprint& toy, const TableFootprint& area) {
    constexpr float slack = 1e-4f;
    return toy.center.x - toy.half.x >= area.center.x - area.half.x - slack &&
           toy.center.x + toy.half.x <= area.center.x + area.half.x + slack &&
           toy.center.y - toy.half.y >= area.center.y - area.half.y - slack &&
           toy.center.y + toy.half.y <= area.center.y + area.half.y + slack;
}

}  // namespace

TEST(TableLayout, GapIsTheDistanceBetweenTheNearestEdgesAndNegativeWhileOverlapping) {
    const TableFootprint a{{0, 0}, {0.2f, 0.1f}};
    struct Case {
        TableFootprint b;
        float gap;
    };
    const Case cases[] = {
        {{{0.5f, 0}, {0.2f, 0.1f}}, 0.1f},     // side by side along x
        {{{0, -0.35f}, {0.2f, 0.1f}}, 0.15f},  // one behind the other
        {{{0.5f, 0.5f}, {0.2f, 0.1f}}, 0.3f},  // diagonally: the larger of the two axes' gaps
        {{{0.3f, 0}, {0.2f, 0.1f}}, -0.1f},    // overlapping
        {{{0, 0}, {0.05f, 0.05f}}, -0.15f},    // one inside the other: the shallower axis
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TableLayout::Gap(a, c.b), c.gap, 1e-5f) << Show(c.b.center);
        EXPECT_NEAR(TableLayout::Gap(c.b, a), c.gap, 1e-5f) << "symmetric";
    }
}

TEST(TableLayout, AToyLandsWhereItWasMeantToWhenThatIsFreeAndInsideTheArea) {
    const Vector2 half{0.25f, 0.2f};
    struct Case {
        const char* what;
        Vector2 wanted, expected;
        std::vector<TableFootprint> taken;
    };
    const std::vector<Case> cases = {
        {"empty table", {0.3f, -0.02f}, {0.3f, -0.02f}, {}},
        {"beside a toy with room between", {-0.5f, 0}, {-0.5f, 0}, {{{0.2f, 0}, {0.2f, 0.2f}}}},
        {"over the buttons' edge: pulled in", {0.1f, 0.5f}, {0.1f, 0.07f}, {}},
        {"off the table's side: pulled in", {-1.6f, 0}, {-0.95f, 0}, {}},
    };
    for (const Case& c : cases) {
        const Vector2 at = TableLayout::FreeSpot(c.wanted, half, kArea, c.taken, kGap);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.what;
    }
    // A toy deeper than the area lies across its middle.
    const Vector2 deep = TableLayout::FreeSpot({0.4f, 0.2f}, {0.3f, 0.4f}, kArea, {}, kGap);
    EXPECT_NEAR(deep.x, 0.4f, 1e-5f);
    EXPECT_NEAR(deep.y, 0.0f, 1e-5f);
}

TEST(TableLayout, AToyMeantForATakenSpotLandsAtTheNearestFreeOne) {
    const TableFootprint first{{0, 0}, {0.25f, 0.25f}};
    const Vector2 half{0.25f, 0.25f};
    // Aimed a little right of the first toy's middle: the nearest free place is just right of it
    // (the area is too shallow to go behind it), one grid step at most further out.
    const Vector2 at = TableLayout::FreeSpot({0.1f, 0.05f}, half, kArea, {first}, kGap);
    const float nearest = first.half.x + half.x + kGap;
    EXPECT_GE(at.x, nearest - 1e-4f) << Show(at);
    EXPECT_LE(at.x, nearest + TableLayout::kGridStep) << Show(at);
    EXPECT_GE(TableLayout::Gap({at, half}, first), kGap - 1e-4f);
    EXPECT_TRUE(InsideArea({at, half}, kArea)) << Show(at);
    // Aimed left of it: it goes left.
    EXPECT_LT(TableLayout::FreeSpot({-0.1f, 0}, half, kArea, {first}, kGap).x, -nearest + 1e-4f);
}

TEST(TableLayout, ToysAllMeantForOneSpotLieApartUntilTheAreaIsFullThenOverlapTheLeast) {
    // Four toys of different sizes aimed at the same point, as the bot's hand would bring them.
    const std::vector<Vector2> sizes = {{0.26f, 0.26f}, {0.18f, 0.16f}, {0.21f, 0.21f}, {0.12f, 0.12f}};
    std::vector<TableFootprint> placed;
    for (const Vector2& half : sizes) {
        const Vector2 at = TableLayout::FreeSpot({0.05f, 0.1f}, half, kArea, placed, kGap);
        placed.push_back({at, half});
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(InsideArea(placed[i], kArea)) << "toy " << i << " at " << Show(placed[i].center);
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_GE(TableLayout::Gap(placed[i], placed[j]), kGap - 1e-4f) << "toys " << i << " and " << j;
    }
    // No room left for a fifth large toy: it still lands inside the area, where it overlaps the
    // others least (less than anywhere else, here less than its own half width).
    const Vector2 half{0.3f, 0.25f};
    const Vector2 at = TableLayout::FreeSpot({0.05f, 0.1f}, half, kArea, placed, kGap);
    EXPECT_TRUE(InsideArea({at, half}, kArea)) << Show(at);
    float worst = 1e9f;
    for (const TableFootprint& p : placed) worst = std::min(worst, TableLayout::Gap({at, half}, p));
    EXPECT_GT(worst, -half.x) << "the least overlap, not a pile";
    for (float x = -0.9f; x <= 0.9f; x += 0.1f) {
        float there = 1e9f;
        for (const TableFootprint& p : placed) there = std::min(there, TableLayout::Gap({{x, 0}, half}, p));
        EXPECT_LE(there, worst + TableLayout::kGridStep) << "a spot at x " << x << " overlaps less";
    }
}
