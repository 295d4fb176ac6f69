/*
 * Lets callers control tweens through small handles while the state stays with the TweenManager.
 * Each call looks up the handle's slot and serial again, so copies of a handle act on the same
 * tween, and a stale handle reads as inactive or zero and ignores changes. Setters return the
 * handle for chaining. Sequence methods work out where an item goes and leave most of the
 * bookkeeping to the manager.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

using detail::TweenData;
using detail::TweenKind;

namespace {

// Lookup fills data only through a manager, so a true Found also guarantees a usable manager
// pointer.
struct Found {
    TweenManager* manager = nullptr;
    TweenData* data = nullptr;
    explicit operator bool() const { return data != nullptr; }
};

// Finding no manager is an ordinary result and reads like a stale handle.
Found Lookup(uint32_t slot, uint32_t serial) {
    TweenManager* m = TweenManager::Find();
    return {m, m ? m->Resolve(slot, serial) : nullptr};
}

}  // namespace

// A tween can still resolve after being marked dead, so finding its data is not enough.
template <class Self>
bool TweenControl<Self>::IsActive() const {
    Found f = Lookup(_slot, _serial);
    return f && !f.data->dead;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    Found f = Lookup(_slot, _serial);
    return f && !f.data->dead && !f.data->paused;
}

// The stored position includes the delay. With a delay of 2, position 1.5 reads as 0 and position
// 3 as 1.
template <class Self>
float TweenControl<Self>::Elapsed() const {
    Found f = Lookup(_slot, _serial);
    return f ? static_cast<float>(std::max(0.0, f.data->position - f.data->delay)) : 0.0f;
}

template <class Self>
float TweenControl<Self>::Duration() const {
    Found f = Lookup(_slot, _serial);
    return f ? static_cast<float>(f.data->duration) : 0.0f;
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    Found f = Lookup(_slot, _serial);
    return f ? f.data->completedLoops : 0;
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) const {
    if (Found f = Lookup(_slot, _serial)) f.manager->Kill(*f.data, complete);
}

template <class Self>
void TweenControl<Self>::Complete() const {
    if (Found f = Lookup(_slot, _serial)) f.manager->Complete(*f.data);
}

template <class Self>
void TweenControl<Self>::Pause() const {
    if (Found f = Lookup(_slot, _serial)) f.data->paused = true;
}

template <class Self>
void TweenControl<Self>::Play() const {
    if (Found f = Lookup(_slot, _serial)) f.data->paused = false;
}

// The condition owns a copy of the handle, so the caller's may go out of scope. Being killed ends
// the wait just as finishing does, a stale handle ends it at the first check, and a paused tween
// keeps it waiting.
template <class Self>
WaitUntil TweenControl<Self>::WaitForCompletion() const {
    return WaitUntil{[handle = Me()] { return !handle.IsActive(); }};
}

template <class Self>
Self TweenControl<Self>::SetDelay(float seconds) const {
    if (Found f = Lookup(_slot, _serial)) f.data->delay = std::max(seconds, 0.0f);
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetLoops(int loops) const {
    // Any negative count is stored as -1 and 0 becomes 1, so the stored value is either -1 or at
    // least 1.
    if (Found f = Lookup(_slot, _serial)) f.data->loops = loops < 0 ? -1 : std::max(loops, 1);
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetUpdate(bool unscaledTime) const {
    if (Found f = Lookup(_slot, _serial)) f.data->unscaled = unscaledTime;
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetTarget(Object* target) const {
    if (Found f = Lookup(_slot, _serial)) {
        if (f.data->kind == TweenKind::Transform) {
            // Its target is the transform it drives.
            Debug::LogWarning("Tween: the target of a transform tween cannot be changed");
        } else {
            detail::CheckTweenTarget("Tween", "SetTarget", target);
            f.data->target = target;
            // Passing null clears both the target and this flag, leaving the tween without a
            // target.
            f.data->hasTarget = target != nullptr;
        }
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnUpdate(std::function<void()> fn) const {
    if (Found f = Lookup(_slot, _serial)) {
        // Read before the move below, because a moved-from function has no dependable state. An
        // empty function switches the callback off.
        f.data->hasOnUpdate = static_cast<bool>(fn);
        f.data->onUpdate = std::move(fn);
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnComplete(std::function<void()> fn) const {
    if (Found f = Lookup(_slot, _serial)) f.data->onComplete = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnKill(std::function<void()> fn) const {
    if (Found f = Lookup(_slot, _serial)) f.data->onKill = std::move(fn);
    return Me();
}

// The member bodies live in this source file, so other files can link only against the
// instantiations made here. A further handle type needs its own line.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

Tween Tween::SetEase(Ease ease) const {
    if (Found f = Lookup(_slot, _serial)) f.data->ease = ease;
    return *this;
}

namespace {

// The sequence behind a handle, or null (with a warning) when it is gone.
Found SequenceOf(uint32_t slot, uint32_t serial) {
    Found f = Lookup(slot, serial);
    // A handle to a tween of another kind is treated like a stale one; the empty result makes the
    // calling method skip its work.
    if (!f || f.data->kind != TweenKind::Sequence) {
        Debug::LogWarning("Tween sequence: the sequence is no longer active");
        return {};
    }
    return f;
}

}  // namespace

// Starts the tween at the sequence's length as it stands at this call, so the order of chained
// calls sets the timing.
Sequence Sequence::Append(Tween tween) const {
    if (Found f = SequenceOf(_slot, _serial))
        f.manager->AddToSequence(*f.data, tween.RawSlot(), tween.RawSerial(), f.data->duration);
    return *this;
}

// Starts at lastInsert, the start of the latest addition, so the tween runs beside that item and
// not after it.
Sequence Sequence::Join(Tween tween) const {
    if (Found f = SequenceOf(_slot, _serial))
        f.manager->AddToSequence(*f.data, tween.RawSlot(), tween.RawSerial(), f.data->lastInsert);
    return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) const {
    if (Found f = SequenceOf(_slot, _serial))
        f.manager->AddToSequence(*f.data, tween.RawSlot(), tween.RawSerial(), atTime);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (Found f = SequenceOf(_slot, _serial)) {
        // Once the sequence has started or died its length is left alone, and the interval is
        // dropped with a warning.
        if (f.data->dead || f.data->startTaken) {
            Debug::LogWarning("Tween sequence: interval not added, the sequence has already started");
        } else {
            // Must be taken before duration grows. For a sequence of length 2, an interval of 1
            // leaves lastInsert at 2 and duration at 3, so Join then starts with the gap and
            // Append after it. A negative interval adds nothing.
            f.data->lastInsert = f.data->duration;
            f.data->duration += std::max(seconds, 0.0f);
        }
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (Found f = SequenceOf(_slot, _serial)) f.manager->ShiftSequence(*f.data, seconds);
    return *this;
}

// Placed at the current end, so a preceding AppendInterval holds it back: length 2 plus an
// interval of 1 puts it at 3.
Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    if (Found f = SequenceOf(_slot, _serial))
        f.manager->AddCallback(*f.data, f.data->duration, std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
    if (Found f = SequenceOf(_slot, _serial)) f.manager->AddCallback(*f.data, atTime, std::move(fn));
    return *this;
}

}  // namespace Engine
