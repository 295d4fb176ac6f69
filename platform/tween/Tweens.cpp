/*
 * Builds the data behind tweens and hands back handles to it; no transform is written here. The
 * transform functions pick a property and a path and go through MakeTransform to Make, which takes
 * a slot from the TweenManager and fills its TweenData. The getter and setter tweens and delayed
 * calls use Make directly, since they start without a target. Shakes and punches also work out
 * their whole list of offsets at creation, so the random draws happen then and not while the tween
 * plays. A handle is the slot plus the serial the slot had at creation.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace Engine::Tweens {

using detail::TweenData;
using detail::TweenKind;
using detail::TweenPath;
using detail::TweenProperty;
using detail::TweenValue;

namespace {

TweenValue ValueOf(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
TweenValue ValueOf(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

// A new tween as both its handle and its data, so that a helper can go on filling the data. The
// data is null only when MakeTransform got no transform, so callers that write through it after
// MakeTransform test it first.
struct Made {
    Tween handle;
    TweenData* data = nullptr;
};

// Takes a slot of the given kind from the manager. A negative duration becomes 0. The data pointer
// returned is never null, which is why the getter and setter tweens use it untested.
Made Make(TweenKind kind, float duration) {
    TweenManager& m = TweenManager::Get();
    const uint32_t slot = m.Create(kind);
    TweenData& d = m.At(slot);
    d.duration = std::max(duration, 0.0f);
    return {Tween(slot, d.serial), &d};
}

// Common start of the transform tweens. A null transform returns before Make, so no slot is taken
// and the handle stays default-constructed. The start value is not stored here: only the end, the
// property and the path are.
Made MakeTransform(const char* name, Transform* transform, TweenProperty property, TweenPath path,
                   TweenValue end, float duration) {
    if (!transform) {
        Debug::LogFormat(LogType::Warning, "Tweens::{}: no transform, nothing to tween", name);
        return {};
    }
    if (transform->IsBeingDestroyed()) detail::CheckTweenTarget("Tweens", name, transform);
    Made made = Make(TweenKind::Transform, duration);
    TweenData& d = *made.data;
    d.property = property;
    d.path = path;
    d.end = end;
    d.target = transform;
    // Kept apart from the pointer, so the data itself records that this tween was given a target.
    d.hasTarget = true;
    return made;
}

// FastBeyond360 keeps the end as raw Euler angles, because a quaternion can't tell 360 degrees
// from 0 and the full turn would be lost. The other mode converts to a quaternion and slerps.
Tween MakeRotate(const char* name, Transform* transform, TweenProperty property, Vector3 endEuler,
                 float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return MakeTransform(name, transform, property, TweenPath::EulerLerp, ValueOf(endEuler), duration)
            .handle;
    return MakeTransform(name, transform, property, TweenPath::Slerp, ValueOf(Quaternion::Euler(endEuler)),
                         duration)
        .handle;
}

// Fewer than one jump counts as one. The jump fields are skipped when there was no transform.
Tween MakeJump(const char* name, Transform* transform, TweenProperty property, Vector3 end, float power,
               int jumps, float duration) {
    Made made = MakeTransform(name, transform, property, TweenPath::Jump, ValueOf(end), duration);
    if (made.data) {
        made.data->jumpPower = power;
        made.data->jumpCount = std::max(jumps, 1);
    }
    return made.handle;
}

int Segments(int vibrato, float duration) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 0)) * duration)));
}

// Axes with no strength are masked out of shake directions.
Vector3 Masked(Vector3 v, Vector3 strength) {
    return {strength.x != 0 ? v.x : 0, strength.y != 0 ? v.y : 0, strength.z != 0 ? v.z : 0};
}

// A random unit vector using only axes with strength. With no strength on any axis it returns
// Forward, which does no harm because the caller scales it by that zero strength.
Vector3 RandomDirection(Vector3 strength) {
    Vector3 v = Masked(Random::InsideUnitSphere(), strength).Normalized();
    if (v.SqrMagnitude() > 0) return v;
    // A draw that fell (almost) at the centre: any axis that may move.
    return strength.x != 0 ? Vector3::Right() : strength.y != 0 ? Vector3::Up() : Vector3::Forward();
}

// Fills the offsets one by one, each direction derived from the one before. The random draws come
// in a fixed order, first direction, then axis and angle for each later offset, so reordering them
// would change the path a seeded run gives.
Tween MakeShake(const char* name, Transform* transform, TweenProperty property, float duration,
                Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    Made made = MakeTransform(name, transform, property, TweenPath::Offsets, TweenValue{}, duration);
    if (!made.data) return made.handle;
    TweenData& d = *made.data;
    d.ease = Ease::Linear;
    // Only the size of the strength counts, as the directions already take both signs.
    strength = {std::fabs(strength.x), std::fabs(strength.y), std::fabs(strength.z)};
    randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    const int n = Segments(vibrato, duration);
    d.offsets.resize(static_cast<size_t>(n));
    Vector3 dir = RandomDirection(strength);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Turn back, then away from straight back by up to randomness degrees.
            Vector3 axis = Vector3::Cross(dir, Random::InsideUnitSphere()).Normalized();
            // The angle is measured from straight back, so 0 gives an exact reversal. With
            // randomness 90 the new direction is never more than a quarter turn from the reversed
            // one, before masking.
            const float angle = Random::Range(-randomness, randomness);
            Vector3 turned = axis.SqrMagnitude() > 0 ? Quaternion::AngleAxis(angle, axis) * -dir : -dir;
            // The turn may lean into an axis without strength, so it is masked and brought back to
            // unit length. With strength on x alone, a 60 degree turn from Right leaves a shorter
            // vector along -x, which becomes -Right again.
            turned = Masked(turned, strength).Normalized();
            // If masking leaves nothing, reverse plainly, so dir stays a unit vector for the next
            // round.
            dir = turned.SqrMagnitude() > 0 ? turned : -dir;
        }
        // The last offset is zero even without fadeOut, which brings the shake back to its start
        // value. For n = 5 the factors are 1, 0.75, 0.5, 0.25, 0 with fadeOut and 1, 1, 1, 1, 0
        // without.
        const float decay = i == n - 1 ? 0.0f
                            : fadeOut  ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1)
                                       : 1.0f;
        // No component of a unit vector exceeds 1, so no axis goes beyond its strength.
        d.offsets[static_cast<size_t>(i)] = Vector3::Scale(dir, strength) * decay;
    }
    return made.handle;
}

}  // namespace

Tween Move(Transform* transform, Vector3 end, float duration) {
    return MakeTransform("Move", transform, TweenProperty::Position, TweenPath::Lerp, ValueOf(end), duration)
        .handle;
}

Tween LocalMove(Transform* transform, Vector3 end, float duration) {
    return MakeTransform("LocalMove", transform, TweenProperty::LocalPosition, TweenPath::Lerp, ValueOf(end),
                         duration)
        .handle;
}

Tween Rotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode) {
    return MakeRotate("Rotate", transform, TweenProperty::Rotation, endEuler, duration, mode);
}

// The end is normalized first, as callers may pass a quaternion that isn't of unit length.
Tween Rotate(Transform* transform, Quaternion end, float duration) {
    return MakeTransform("Rotate", transform, TweenProperty::Rotation, TweenPath::Slerp,
                         ValueOf(end.Normalized()), duration)
        .handle;
}

Tween LocalRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode) {
    return MakeRotate("LocalRotate", transform, TweenProperty::LocalRotation, endEuler, duration, mode);
}

Tween LocalRotate(Transform* transform, Quaternion end, float duration) {
    return MakeTransform("LocalRotate", transform, TweenProperty::LocalRotation, TweenPath::Slerp,
                         ValueOf(end.Normalized()), duration)
        .handle;
}

Tween Scale(Transform* transform, Vector3 end, float duration) {
    return MakeTransform("Scale", transform, TweenProperty::LocalScale, TweenPath::Lerp, ValueOf(end),
                         duration)
        .handle;
}

Tween Scale(Transform* transform, float end, float duration) {
    return Scale(transform, Vector3{end, end, end}, duration);
}

Tween Jump(Transform* transform, Vector3 end, float power, int jumps, float duration) {
    return MakeJump("Jump", transform, TweenProperty::Position, end, power, jumps, duration);
}

Tween LocalJump(Transform* transform, Vector3 end, float power, int jumps, float duration) {
    return MakeJump("LocalJump", transform, TweenProperty::LocalPosition, end, power, jumps, duration);
}

// Works on the local position, so the shake is relative to the parent.
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return MakeShake("ShakePosition", transform, TweenProperty::LocalPosition, duration, strength, vibrato,
                     randomness, fadeOut);
}

Tween ShakePosition(Transform* transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakePosition(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                         fadeOut);
}

Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return MakeShake("ShakeRotation", transform, TweenProperty::LocalRotation, duration, strength, vibrato,
                     randomness, fadeOut);
}

Tween ShakeRotation(Transform* transform, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeRotation(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                         fadeOut);
}

Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    return MakeShake("ShakeScale", transform, TweenProperty::LocalScale, duration, strength, vibrato,
                     randomness, fadeOut);
}

Tween ShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeScale(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                      fadeOut);
}

// Like a shake but without random draws: the offsets stay on the line of punch and change sign at
// each step.
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    Made made = MakeTransform("PunchScale", transform, TweenProperty::LocalScale, TweenPath::Offsets,
                              TweenValue{}, duration);
    if (!made.data) return made.handle;
    TweenData& d = *made.data;
    d.ease = Ease::Linear;
    elasticity = Mathf::Clamp01(elasticity);
    const int n = Segments(vibrato, duration);
    d.offsets.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float decay = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        // Even steps go towards punch, odd ones back past the start, scaled by elasticity. For n =
        // 5 and elasticity 0.5 the factors are 1, -0.375, 0.5, -0.125, 0. With elasticity 0 the
        // odd steps rest at the start value.
        d.offsets[static_cast<size_t>(i)] = punch * (decay * (i % 2 == 0 ? 1.0f : -elasticity));
    }
    return made.handle;
}

// Only x of the end is used for a float. The getter isn't called here; it is stored with the
// setter, so whatever they capture must outlive the tween or be tied to it with SetTarget.
Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    Made made = Make(TweenKind::Float, duration);
    made.data->get = std::move(getter);
    made.data->set = std::move(setter);
    made.data->end.x = end;
    return made.handle;
}

Tween Vector3To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration) {
    Made made = Make(TweenKind::Vector3, duration);
    made.data->get = std::move(getter);
    made.data->set = std::move(setter);
    made.data->end = ValueOf(end);
    return made.handle;
}

Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    Made made = Make(TweenKind::Color, duration);
    made.data->get = std::move(getter);
    made.data->set = std::move(setter);
    made.data->end = {end.r, end.g, end.b, end.a};
    return made.handle;
}

// A tween that changes no value: its duration is the wait, and fn is stored as its completion
// callback.
Tween DelayedCall(float seconds, std::function<void()> fn) {
    Made made = Make(TweenKind::Callback, seconds);
    made.data->onComplete = std::move(fn);
    return made.handle;
}

Sequence NewSequence() {
    TweenManager& m = TweenManager::Get();
    const uint32_t slot = m.Create(TweenKind::Sequence);
    return Sequence(slot, m.At(slot).serial);
}

// Uses Find, not Get, because there may be no manager; then nothing can be killed and the count is
// 0.
int KillTweensOf(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->KillTweensOf(target, complete) : 0;
}

void KillAll() {
    if (TweenManager* m = TweenManager::Find()) m->KillAll();
}

}  // namespace Engine::Tweens
