/*
 * Steps a bare World three times and expects a component's Update to have run three times.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace Engine;

namespace {
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Smoke, UpdatesRun) {
    World w;
    auto* c = w.CreateGameObject("a")->AddComponent<Counter>();
    for (int i = 0; i < 3; ++i) w.Step(0.016f);
    EXPECT_EQ(c->updates, 3);
}
