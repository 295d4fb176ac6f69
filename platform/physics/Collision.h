#pragma once

#include "platform/engine/Math.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;        // points away from the other collider, towards this one
    float separation = 0;  // negative while the colliders interpenetrate
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of a new contact, seen from the receiver.
// Pointers are valid for the duration of the call.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other rigidbody's object, else the other collider's
    Rigidbody* rigidbody = nullptr;    // the other collider's attached rigidbody, if any
    Transform* transform = nullptr;    // transform of gameObject
    // The other side's velocity minus the receiver's, both taken before the step that made
    // the contact.
    Vector3 relativeVelocity;
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace Engine
