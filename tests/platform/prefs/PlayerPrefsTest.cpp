/*
 * Checks the PlayerPrefs calls against the in-memory store, with no file involved. The calls share
 * one installed backend, so tests set values through PlayerPrefs and, where it matters, look at
 * the store behind it to see whether a change was noticed or a save arrived. A TestWorld brackets
 * that shared state, and its teardown replaces the backend.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Each test owns a world; tearing it down resets the preferences for the next test.
class PlayerPrefsTest : public ::testing::Test {
protected:
    TestSupport::TestWorld world;
};

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", -7), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

// Types are not converted on reading: the string "7" is not parsed as an int, and 5 is not widened
// to a float. HasKey still reports the key, which tells a wrong type from a missing key.
TEST_F(PlayerPrefsTest, ReadingAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 1.25f);
    PlayerPrefs::SetString("s", "7");

    struct Row {
        const char* key;
        int32_t i;
        float f;
        std::string s;
    };
    // Stored values are read with defaults 99 / 9.5 / "d"; a wrong type yields the default.
    const Row rows[] = {
        {"i", 5, 9.5f, "d"},
        {"f", 99, 1.25f, "d"},
        {"s", 99, 9.5f, "7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(r.key));
        EXPECT_EQ(PlayerPrefs::GetInt(r.key, 99), r.i);
        EXPECT_EQ(PlayerPrefs::GetFloat(r.key, 9.5f), r.f);
        EXPECT_EQ(PlayerPrefs::GetString(r.key, "d"), r.s);
    }

    // Writing another type replaces the value and its type.
    PlayerPrefs::SetFloat("i", 3.0f);
    // One key holds one value, so the int 5 is gone and not kept beside the float.
    EXPECT_EQ(PlayerPrefs::GetInt("i", 99), 99);
    EXPECT_EQ(PlayerPrefs::GetFloat("i"), 3.0f);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, SaveGoesToTheInstalledBackend) {
    auto owned = std::make_unique<MemoryPrefsStore>();
    // The raw pointer is taken before ownership moves to PlayerPrefs. It is valid until the
    // backend is replaced, which happens at the world's teardown.
    MemoryPrefsStore* store = owned.get();
    PlayerPrefs::SetInt("before", 1);  // belongs to the replaced default store
    PlayerPrefs::SetBackend(std::move(owned));
    EXPECT_FALSE(PlayerPrefs::HasKey("before"));

    PlayerPrefs::SetInt("coins", 3);
    EXPECT_TRUE(store->IsDirty());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store->SaveCount(), 1);
    EXPECT_FALSE(store->IsDirty());
    // Writing the value it already has is no change.
    PlayerPrefs::SetInt("coins", 3);
    EXPECT_FALSE(store->IsDirty());
    PlayerPrefs::SetInt("coins", 4);
    EXPECT_TRUE(store->IsDirty());
}

TEST(PlayerPrefsReset, TearingDownTheWorldInstallsAFreshMemoryStore) {
    {
        TestSupport::TestWorld world;
        PlayerPrefs::SetBackend(std::make_unique<MemoryPrefsStore>());
        PlayerPrefs::SetString("leak", "x");
    }
    TestSupport::TestWorld world;
    EXPECT_FALSE(PlayerPrefs::HasKey("leak"));
    // The pointer form of the cast gives null for another store type, so the test can fail cleanly
    // before using it.
    auto* store = dynamic_cast<MemoryPrefsStore*>(&PlayerPrefs::Backend());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Count(), 0u);

    // Passing null does not leave PlayerPrefs without a backend: a memory store takes its place,
    // so Backend() can still be dereferenced.
    PlayerPrefs::SetBackend(nullptr);
    EXPECT_NE(dynamic_cast<MemoryPrefsStore*>(&PlayerPrefs::Backend()), nullptr);
}

}  // namespace
