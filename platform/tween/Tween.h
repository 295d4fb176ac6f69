#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "platform/engine/Routine.h"
#include "platform/tween/Ease.h"

namespace Engine {

class Object;
class Tween;
class Sequence;

// Operations shared by the handles of single tweens and of sequences. A handle is a slot and
// a serial number: once its tween is gone (completed, killed, its target destroyed, or its
// world torn down) every query reads as inactive and every call does nothing, so handles may be
// kept freely. The setters return the handle, so a tween is configured by chaining them right
// after it is created; set everything before the tween is added to a sequence.
template <class Self>
class TweenControl {
public:
    // Alive: from creation until it completes or is killed (paused and delayed tweens are active;
    // a tween inside a sequence is active as long as the sequence is and it was not killed).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Time played, after the delay, over all loops so far.
    float Elapsed() const;
    // Length of one loop, without the delay.
    float Duration() const;
    int CompletedLoops() const;

    // Stops the tween. With complete, it first jumps to its end (OnComplete fires). OnKill fires.
    void Kill(bool complete = false) const;
    // Jumps to the end (the end of the current loop when it loops forever): the final values
    // are applied, callbacks passed on the way fire, then OnComplete; a top-level tween is then
    // killed. A tween inside a sequence just jumps to its own end.
    void Complete() const;
    // A paused top-level tween keeps its state until Play. Pausing a tween inside a sequence
    // has no effect: the sequence drives it.
    void Pause() const;
    void Play() const;

    // For routines: `co_await tween.WaitForCompletion();` resumes once the tween is no longer
    // active, whether it completed or was killed.
    WaitUntil WaitForCompletion() const;

    Self SetDelay(float seconds) const;
    // Number of plays, restarting from the start each time; -1 plays forever (inside a
    // sequence, forever counts as once). 0 counts as 1.
    Self SetLoops(int loops) const;
    // true: runs on unscaled time, so it keeps going while the time scale is 0.
    Self SetUpdate(bool unscaledTime) const;
    // The object the tween belongs to: KillTweensOf finds it by this, and the tween dies
    // silently (no callbacks) once the object is destroyed. Transform helpers set it.
    Self SetTarget(Object* target) const;
    // After each update in which the tween moved.
    Self OnUpdate(std::function<void()> fn) const;
    // Once, when the last loop ends.
    Self OnComplete(std::function<void()> fn) const;
    // When the tween is killed by Kill, KillTweensOf, the kill of its sequence, or after it completes.
    Self OnKill(std::function<void()> fn) const;

    uint32_t RawSlot() const { return _slot; }
    uint32_t RawSerial() const { return _serial; }
    bool operator==(const TweenControl&) const = default;

protected:
    TweenControl() = default;
    TweenControl(uint32_t slot, uint32_t serial) : _slot(slot), _serial(serial) {}
    Self Me() const { return static_cast<const Self&>(*this); }

    uint32_t _slot = std::numeric_limits<uint32_t>::max();
    uint32_t _serial = 0;
};

// Handle of one tween (see Tweens.h for the helpers that create them).
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;
    Tween(uint32_t slot, uint32_t serial) : TweenControl(slot, serial) {}
    Tween SetEase(Ease ease) const;
};

// Handle of a sequence: a timeline on which tweens and callbacks play at set times. Tweens
// added to a sequence leave the global list and are driven by the sequence only; killing the
// sequence kills them. Build it before it starts (the frame after creation, or after its
// delay); additions after that are refused with a warning.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;
    Sequence(uint32_t slot, uint32_t serial) : TweenControl(slot, serial) {}
    operator Tween() const { return Tween(_slot, _serial); }

    // At the end of the timeline.
    Sequence Append(Tween tween) const;
    // At the start time of the last thing appended, joined or inserted.
    Sequence Join(Tween tween) const;
    Sequence Insert(float atTime, Tween tween) const;
    // Empty time at the end.
    Sequence AppendInterval(float seconds) const;
    // Empty time at the start: everything already added moves later.
    Sequence PrependInterval(float seconds) const;
    // A callback fires once each time the timeline passes its time, also when one frame jumps
    // over it.
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float atTime, std::function<void()> fn) const;
};

}  // namespace Engine
