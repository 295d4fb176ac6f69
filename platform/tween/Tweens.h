#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

class Object;
class Transform;

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // Euler angles from the current ones to the given ones: 360 makes a full turn
};

// Creating tweens. Every helper returns the handle of a tween that starts in the current
// world's next tween pass (this frame's when created before it). The start value is read when
// the tween starts, after its delay; the end is reached exactly. Default ease: OutQuad
// (shakes and punches: Linear). Transform helpers target the transform: the tween dies
// silently with it, and KillTweensOf(transform) finds it. A null transform gives an inactive
// handle and a warning.
namespace Tweens {

// World position.
Tween Move(Transform* transform, Vector3 end, float duration);
Tween LocalMove(Transform* transform, Vector3 end, float duration);
// World rotation, to Euler angles in degrees or to a quaternion (the shortest way).
Tween Rotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* transform, Quaternion end, float duration);
Tween LocalRotate(Transform* transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* transform, Quaternion end, float duration);
// Local scale.
Tween Scale(Transform* transform, Vector3 end, float duration);
Tween Scale(Transform* transform, float end, float duration);

// Hops to the end (world or local position): x and z move with the ease, y goes linearly from
// start to end plus, during each of the jumps, a parabola of height power (reached halfway
// through each jump). Ends exactly at the end.
Tween Jump(Transform* transform, Vector3 end, float power, int jumps, float duration);
Tween LocalJump(Transform* transform, Vector3 end, float power, int jumps, float duration);

// Shakes around the start value and ends exactly on it. The offset changes direction
// vibrato x duration times (at least twice); each new direction turns back from the previous
// one by up to randomness degrees (0: straight back and forth, 180: anywhere). Offsets stay
// within strength on each axis; an axis of strength 0 stays still. With fadeOut the strength
// decays to 0 over the duration. The path is drawn from Engine::Random when the tween is
// created, so a seeded run repeats it.
// Local position.
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Transform* transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
// Local rotation; strength in degrees per Euler axis.
Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
// Local scale.
Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, float strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);
// Local scale swings to start + punch, back past the start by elasticity (0..1) of that, and so
// on, vibrato x duration times, decaying to the start value.
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Any value through a getter and a setter (the getter is read once, when the tween starts).
// Set a target with SetTarget to tie the tween to an object's life.
Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween Vector3To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration);
Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

// Calls fn once after the given seconds (game time, or real time with SetUpdate(true)).
Tween DelayedCall(float seconds, std::function<void()> fn);

// An empty sequence; see Sequence.
Sequence NewSequence();

// Kills the tweens of the object, including tweens of it inside sequences (the sequence goes
// on without them). Returns how many were killed.
int KillTweensOf(const Object* target, bool complete = false);
void KillAll();

// Colour, alpha, fill and anchored position of anything that has the matching getter and
// setter (interface graphics, canvas groups, 3D text, rect transforms). The tween targets the
// object itself, so it dies with it and KillTweensOf finds it.
template <class T>
requires requires(T* t, Engine::Color c) {
    t->SetColor(t->Color());
}
Tween ColorTo(T* target, Engine::Color end, float duration) {
    return ColorTo([target] { return target->Color(); }, [target](Engine::Color c) { target->SetColor(c); },
                   end, duration)
        .SetTarget(target);
}
template <class T>
requires requires(T* t) {
    t->SetColor(t->Color());
}
Tween Fade(T* target, float endAlpha, float duration) {
    return FloatTo([target] { return target->Color().a; },
                   [target](float a) {
                       Engine::Color c = target->Color();
                       c.a = a;
                       target->SetColor(c);
                   },
                   endAlpha, duration)
        .SetTarget(target);
}
template <class T>
requires requires(T* t) {
    t->SetAlpha(t->Alpha());
}
Tween Fade(T* target, float endAlpha, float duration) {
    return FloatTo([target] { return target->Alpha(); }, [target](float a) { target->SetAlpha(a); }, endAlpha,
                   duration)
        .SetTarget(target);
}
template <class T>
requires requires(T* t) {
    t->SetFillAmount(t->FillAmount());
}
Tween FillAmount(T* target, float end, float duration) {
    return FloatTo([target] { return target->FillAmount(); }, [target](float v) { target->SetFillAmount(v); },
                   end, duration)
        .SetTarget(target);
}
template <class T>
requires requires(T* t) {
    t->SetAnchoredPosition(t->AnchoredPosition());
}
Tween AnchorPos(T* target, Vector2 end, float duration) {
    return Vector3To([target] { return Vector3(target->AnchoredPosition()); },
                     [target](Vector3 v) { target->SetAnchoredPosition(Vector2(v)); }, Vector3(end), duration)
        .SetTarget(target);
}

}  // namespace Tweens
}  // namespace Engine
