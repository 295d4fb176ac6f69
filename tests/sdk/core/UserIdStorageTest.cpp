/*
 * Checks that UserIdStorage trims the ids it is given, tells whether one is set, and raises the
 * event of that id only when the trimmed value changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/core/UserIdStorage.h"
#include "support/TestWorld.h"

using namespace OrvixSDK;

namespace {

TEST(UserIdStorage, TrimsAndRaisesOnlyOnChange) {
    TestSupport::TestWorld world;
    UserIdStorage ids;
    std::vector<std::string> raised;
    auto sub = ids.AppsFlyerIdChanged().Subscribe([&](const std::string& id) { raised.push_back(id); });
    struct Step {
        const char* set;
        bool has;
        const char* stored;
    };
    // The steps build on each other. "af-123" equals the trimmed first value, and the empty string
    // equals the trimmed blanks before it, so five sets raise three events.
    const Step steps[] = {
        {"  af-123 \t", true, "af-123"}, {"af-123", true, "af-123"}, {"   ", false, ""}, {"", false, ""},
        {"\naf-9\n", true, "af-9"},
    };
    for (const Step& s : steps) {
        ids.SetAppsFlyerId(s.set);
        // A marker that the getter must overwrite even when it returns false: a cleared id comes
        // back as an empty string.
        std::string id = "unchanged";
        EXPECT_EQ(ids.GetAppsFlyerId(id), s.has) << s.set;
        EXPECT_EQ(id, s.stored);
    }
    EXPECT_EQ(raised, (std::vector<std::string>{"af-123", "", "af-9"}));
}

TEST(UserIdStorage, EachIdHasItsOwnEvent) {
    TestSupport::TestWorld world;
    UserIdStorage ids;
    std::vector<std::string> raised;
    auto a = ids.AdvertisingCustomIdChanged().Subscribe(
        [&](const std::string& v) { raised.push_back("ad:" + v); });
    auto b = ids.FirebaseIdChanged().Subscribe([&](const std::string& v) { raised.push_back("fb:" + v); });
    ids.SetAdvertisingCustomId(" x ");
    ids.SetFirebaseId("y");
    // Nobody listens for this id, so "z" must not turn up in the other two events.
    ids.SetAppsFlyerId("z");
    EXPECT_EQ(raised, (std::vector<std::string>{"ad:x", "fb:y"}));
    std::string id;
    EXPECT_TRUE(ids.GetFirebaseId(id));
    EXPECT_EQ(id, "y");
}

}  // namespace
