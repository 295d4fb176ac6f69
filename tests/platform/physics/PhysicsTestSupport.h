/*
 * Builds the scenes of the physics tests and records what the engine tells an object. Two
 * functions each put a collider on a new GameObject, and a component counts the trigger and
 * collision hooks that reach it. A test adds a Rigidbody itself where it wants a body, steps the
 * world by kStep and then reads positions, ray hits or the HookLog counters.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace PhysicsTest {

using namespace Engine;

// One fixed step per frame.
inline constexpr float kStep = 0.02f;

inline GameObject* MakeBox(World& w, const std::string& name, Vector3 pos, Vector3 size = Vector3::One(),
                           int layer = 0, Transform* parent = nullptr) {
    GameObject* go = w.CreateGameObject(name, parent);
    go->SetLayer(layer);
    // With a parent, pos is an offset in the parent's space; without one it is a world position.
    if (parent)
        go->GetTransform()->SetLocalPosition(pos);
    else
        go->GetTransform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

inline GameObject* MakeSphere(World& w, const std::string& name, Vector3 pos, float radius, int layer = 0) {
    GameObject* go = w.CreateGameObject(name);
    go->SetLayer(layer);
    go->GetTransform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
}

// Records the physics hooks an object receives.
struct HookLog : Component {
    int enter = 0, stay = 0, exit = 0, collisions = 0;
    // The names are copies, so the list can still be read after the other object is destroyed.
    std::vector<std::string> others;  // name of the other object per trigger enter
    int lastCollisionLayer = -1;
    std::string lastCollisionObject;
    // Also null after a collision with an object that has no Rigidbody, so check collisions first.
    Rigidbody* lastCollisionBody = nullptr;
    Vector3 lastRelativeVelocity;
    Vector3 lastNormal;
    int lastContactCount = 0;

    void OnTriggerEnter(Collider& other) override {
        ++enter;
        others.push_back(other.GetGameObject()->Name());
    }
    void OnTriggerStay(Collider&) override { ++stay; }
    void OnTriggerExit(Collider&) override { ++exit; }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastCollisionLayer = c.gameObject->Layer();
        lastCollisionObject = c.gameObject->Name();
        lastCollisionBody = c.rigidbody;
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount;
        // Without a contact the normal of an earlier collision stays in place.
        if (c.contactCount > 0) lastNormal = c.GetContact(0).normal;
    }
};

}  // namespace PhysicsTest
