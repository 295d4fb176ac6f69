/*
 * Plays the tweens and sequences of one world out of a pool of slots. Tick moves each unpaused
 * top-level tween forward through Goto and GotoOnce, which read the start value once the delay is
 * over, write the current value with Apply and end in Finish. A sequence turns its own time into
 * positions for its children in RenderPass, which sends them through Goto again. Killing marks a
 * slot dead at once, but the slot goes back to the pool in Compact at the end of a tick, so
 * references held across user callbacks stay valid.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeName.h"
#include "platform/tween/EaseFormulas.h"

namespace Engine {

// The dynamic type picks both the test and the wording: a component is asked IsBeingDestroyed, a
// game object or other object IsDestroying. A null or live target returns before any text is
// built.
void detail::CheckTweenTarget(std::string_view scope, std::string_view call, const Object* target) {
    if (!target) return;
    std::string name;
    if (const auto* go = dynamic_cast<const GameObject*>(target)) {
        if (!go->IsDestroying()) return;
        name = "object '" + go->Name() + "'";
    } else if (const auto* c = dynamic_cast<const Component*>(target)) {
        if (!c->IsBeingDestroyed()) return;
        name = TypeNameOf(typeid(*c)) + " of '" + c->Name() + "'";
    } else {
        if (!target->IsDestroying()) return;
        name = "an object";
    }
    Debug::ProgrammerError(std::string(scope) + "::" + std::string(call) + " on the " + name +
                           ", which is being destroyed: the tween would die at once without its callbacks. "
                           "Start the tween before Destroy, or skip it when the target IsBeingDestroyed().");
}


using namespace detail;

namespace {

// Serial numbers are process-wide and never reused, so a handle kept from an earlier world
// (or an earlier user of the slot) never matches a newer tween.
uint32_t g_lastSerial = 0;
// Serial 0 marks a free slot, so the counter steps over it when it wraps around.
uint32_t NextSerial() {
    if (++g_lastSerial == 0) ++g_lastSerial;
    return g_lastSerial;
}

constexpr size_t kPrefetchAhead = 4;

// Exact at both ends: t = 0 gives a, t = 1 gives b.
inline float Mix(float a, float b, float t) {
    // The shorter a + (b - a) * t can miss b by a rounding step at t = 1. A t outside 0..1
    // extrapolates, as overshooting eases need: from 0 to 10 at t = 1.1 gives 11.
    return a * (1.0f - t) + b * t;
}
inline Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}

inline TweenValue ValueOf(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
inline TweenValue ValueOf(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline TweenValue ValueOf(Color c) {
    return {c.r, c.g, c.b, c.a};
}
inline Vector3 AsVector3(const TweenValue& v) {
    return {v.x, v.y, v.z};
}
inline Quaternion AsQuaternion(const TweenValue& v) {
    return {v.x, v.y, v.z, v.w};
}
inline Color AsColor(const TweenValue& v) {
    return {v.x, v.y, v.z, v.w};
}

// Spherical interpolation that follows t beyond 0..1 (Back and Elastic eases overshoot).
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Quaternion::Dot(a, b);
    // q and -q are the same rotation. Flipping b when the dot product is negative makes the path
    // take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches 0 and the division below would lose its
    // precision, so plain linear weights are used. Further apart, a dot of 0.707 gives theta = 45
    // degrees, and t = 0.5 weighs both ends by about 0.541.
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(d, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// Calls a callback held in a tween slot. It is moved out for the call, so the callback may
// replace itself (or its tween's other callbacks) without destroying the running function.
void Fire(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    fn();
    // If the slot is still empty nothing replaced the callback, so it goes back for the next
    // update or loop. While it runs the slot is empty, so a nested Fire of the same slot does
    // nothing.
    if (!slot) slot = std::move(fn);
}

// Splits 0..1 into equal segments, one per offset, starting from zero. With 4 offsets and p = 0.6,
// s is 2.4, so the result lies 0.4 of the way from offsets[1] to offsets[2]. The clamp keeps
// overshooting eases inside the list, and at p = 1 the index is held at the last segment with f =
// 1.
Vector3 OffsetAt(const std::vector<Vector3>& offsets, float p) {
    if (offsets.empty()) return Vector3::Zero();
    const size_t n = offsets.size();
    float s = Mathf::Clamp01(p) * static_cast<float>(n);
    size_t i = std::min(static_cast<size_t>(s), n - 1);
    float f = s - static_cast<float>(i);
    Vector3 from = i == 0 ? Vector3::Zero() : offsets[i - 1];
    return Mix(from, offsets[i], f);
}

}  // namespace

TweenManager::TweenManager(World& world) : _world(world) {
    _world.AddSystem(SystemPhase::Tweens, this);
}

TweenManager::~TweenManager() {
    _world.RemoveSystem(this);
}

TweenManager& TweenManager::Get() {
    return World::Current().Module<TweenManager>();
}

// Null both when no world is current and when the current world has no manager yet; unlike Get, it
// creates nothing.
TweenManager* TweenManager::Find() {
    World* w = World::CurrentOrNull();
    return w ? w->FindModule<TweenManager>() : nullptr;
}

// At does no bounds check, so the slot is tested first: a handle from another world may point past
// this pool. Serial 0 is refused because it would match any free slot.
TweenData* TweenManager::Resolve(uint32_t slot, uint32_t serial) {
    if (serial == 0 || slot >= Capacity()) return nullptr;
    TweenData& d = At(slot);
    return d.serial == serial ? &d : nullptr;
}

const TweenData* TweenManager::Resolve(uint32_t slot, uint32_t serial) const {
    if (serial == 0 || slot >= Capacity()) return nullptr;
    const TweenData& d = At(slot);
    return d.serial == serial ? &d : nullptr;
}

uint32_t TweenManager::Create(TweenKind kind) {
    if (_free.empty()) {
        const uint32_t first = static_cast<uint32_t>(Capacity());
        _chunks.push_back(std::make_unique<TweenData[]>(kChunkSize));
        // Reserved to the pool size, so that freeing and listing never allocate later.
        _free.reserve(Capacity());
        _active.reserve(Capacity());
        // Pushed from high to low, so that pop_back hands out the lowest slot of the new chunk
        // first: 0, 1, 2 and so on for the first chunk.
        for (uint32_t i = kChunkSize; i-- > 0;) _free.push_back(first + i);
    }
    const uint32_t slot = _free.back();
    _free.pop_back();
    TweenData& d = At(slot);
    d.serial = NextSerial();
    d.kind = kind;
    d.slot = slot;
    _active.push_back(slot);
    return slot;
}

void TweenManager::Release(uint32_t slot) {
    TweenData& d = At(slot);
    for (SequenceItem& item : d.items)
        if (!item.callback && At(item.slot).serial == item.serial) Release(item.slot);
    // Back to defaults, keeping the vectors' storage for the next user of the slot.
    std::vector<Vector3> offsets = std::move(d.offsets);
    std::vector<SequenceItem> items = std::move(d.items);
    offsets.clear();
    items.clear();
    // Resetting the slot also sets its serial to 0, which is what makes old handles stop
    // resolving.
    d = TweenData{};
    d.offsets = std::move(offsets);
    d.items = std::move(items);
    _free.push_back(slot);
}

// The delay counts once, the duration once per loop: delay 0.5, duration 2 and 3 loops give 6.5.
// Loop counts of 0 and -1 are measured as one loop.
double TweenManager::TotalLength(const TweenData& d) {
    return static_cast<double>(d.delay) + static_cast<double>(d.duration) * std::max(d.loops, 1);
}

double TweenManager::EndPosition(TweenData& d) {
    // An endless tween is given a finite loop count for good here: with 4 loops completed it
    // becomes a tween of 5, so the current loop is its last.
    if (d.loops < 0) d.loops = d.completedLoops + 1;
    return TotalLength(d);
}

void TweenManager::Tick(SystemPhase) {
    // A Tick reached from a callback would advance tweens twice in a frame and compact the list
    // under the outer loop.
    if (_ticking) return;
    _ticking = true;
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // Tweens created by callbacks during this pass first move next frame.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kPrefetchAhead < count) {
            // Slots of a long list are scattered once tweens come and go: fetch ahead.
            const char* ahead = reinterpret_cast<const char*>(&At(_active[i + kPrefetchAhead]));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // Callbacks may create tweens and so grow _active and _chunks. The list is therefore read
        // by index, and d stays valid because growing adds a chunk without moving the existing
        // ones.
        TweenData& d = At(_active[i]);
        if (d.dead || d.nested || d.paused) continue;
        if (TargetGone(d)) {
            KillNow(d, false);
            continue;
        }
        const float dt = d.unscaled ? unscaled : scaled;
        // With a time scale of 0 a scaled tween stops here: no value is written and OnUpdate does
        // not fire. The target check above still runs, so a tween of a destroyed object dies even
        // then.
        if (dt <= 0) continue;
        Goto(d, d.position + dt);
    }
    // Dead tweens give their slots back; tweens moved into sequences leave the list. A killed
    // tween inside a sequence is freed with its sequence.
    if (_listDirty) Compact();
    _ticking = false;
}

// Closes the gaps in place, so the remaining tweens keep their creation order, which is also the
// order in which Tick runs them.
void TweenManager::Compact() {
    _listDirty = false;
    size_t kept = 0;
    for (size_t i = 0; i < _active.size(); ++i) {
        const uint32_t slot = _active[i];
        TweenData& d = At(slot);
        if (d.nested) continue;
        if (d.dead) {
            Release(slot);
            continue;
        }
        _active[kept++] = slot;
    }
    _active.resize(kept);
}

// The rendering flag covers the whole step, callbacks included. While it is set, Complete and a
// completing Kill leave a request instead of entering GotoOnce a second time for the same tween; a
// plain Kill takes effect at once and is seen through dead.
void TweenManager::Goto(TweenData& d, double position) {
    if (d.dead || d.rendering) return;
    d.rendering = true;
    GotoOnce(d, position);
    while (!d.dead && d.completeRequested) {
        d.completeRequested = false;
        if (!d.completed) GotoOnce(d, EndPosition(d));
    }
    d.rendering = false;
    // The kill comes after the jump to the end, so OnComplete is fired before OnKill. If Finish
    // has already killed the tween, KillNow returns at once.
    if (d.killRequested) {
        d.killRequested = false;
        KillNow(d, true);
    }
}

void TweenManager::GotoOnce(TweenData& d, double position) {
    if (position < d.delay) {
        d.position = position;
        return;
    }
    // The start value is read when the delay has run out, not at creation, so changes made to the
    // target in the meantime count. It is read once: later loops begin from the same value.
    if (!d.startTaken) {
        if (!CaptureStart(d)) {
            KillNow(d, false);
            return;
        }
        d.startTaken = true;
        d.inverseDuration = d.duration > 0 ? static_cast<float>(1.0 / d.duration) : 0.0f;
    }
    d.position = position;
    const double play = position - d.delay;
    // Compared with the same sum that EndPosition and the parent sequence use, so that reaching
    // the end is exact whatever the rounding of play.
    const bool atEnd = d.loops >= 0 && position >= TotalLength(d);
    if (d.kind == TweenKind::Sequence) {
        RenderSequence(d, play, atEnd);
        return;
    }

    bool complete = false;
    float u = 1;
    if (d.duration <= 0) {
        // Nothing to play: done at once, whatever the loops.
        complete = true;
        d.completedLoops = std::max(d.loops, 1);
    } else if (atEnd) {
        complete = true;
        d.completedLoops = d.loops;
    } else {
        double inLoop = play - d.loopStart;
        // With a duration of 2 and play at 5.5, two loops are done, loopStart becomes 4 and inLoop
        // 1.5, which gives u = 0.75. Storing loopStart spares the division in frames that stay
        // within the loop.
        if (inLoop >= d.duration || inLoop < 0) {
            // Into another loop (maybe several in one step).
            const double loopsDone = std::floor(play / d.duration);
            d.completedLoops = static_cast<int32_t>(loopsDone);
            d.loopStart = loopsDone * d.duration;
            inLoop = play - d.loopStart;
        }
        // The float product can round to slightly above 1 near the end of a loop, hence the limit.
        u = std::min(static_cast<float>(inLoop) * d.inverseDuration, 1.0f);
    }
    if (!Apply(d, u, complete)) {
        KillNow(d, false);
        return;
    }
    // The flag lies in the part of the slot a frame already loads, while onUpdate lies behind it;
    // plain tweens skip that extra memory access.
    if (d.hasOnUpdate) {
        Fire(d.onUpdate);
        // Without this check a tween killed in its own OnUpdate would go on to Finish and fire
        // OnComplete after OnKill.
        if (d.dead || d.completeRequested) return;
    }
    if (complete) Finish(d);
}

void TweenManager::Finish(TweenData& d) {
    // Set before the callback, so that Complete called from OnComplete finds the tween done and
    // returns. A nested tween is not killed here, because Rewind may need it for the next loop of
    // its sequence.
    d.completed = true;
    Fire(d.onComplete);
    if (!d.nested && !d.dead) KillNow(d, true);
}

void TweenManager::RenderSequence(TweenData& d, double play, bool toEnd) {
    if (toEnd) play = std::numeric_limits<double>::infinity();  // every remaining loop, in full
    const double length = d.duration;
    // A timeline without length gets one pass at time 0, which reaches the items placed there, and
    // then ends whatever its loop count. The loop below could make no progress on it.
    if (length <= 0) {
        RenderPass(d, 0, 0, d.loopFresh);
        if (d.dead || d.completeRequested) return;
        d.loopFresh = false;
        d.completedLoops = std::max(d.loops, 1);
        Fire(d.onUpdate);
        if (d.dead || d.completeRequested) return;
        Finish(d);
        return;
    }
    // Each turn plays one loop, or the rest of one. With length 2, 3 loops and play going from 1.5
    // to 4.5, the passes are 1.5 to 2, 0 to 2 and 0 to 0.5, with a Rewind between them. OnUpdate
    // fires once after all of them, not once per pass.
    for (;;) {
        const double loopStart = static_cast<double>(d.completedLoops) * length;
        // The lower bound keeps local time from running backwards within a loop.
        const double local = std::max(std::min(play - loopStart, length), d.localTime);
        RenderPass(d, d.localTime, local, d.loopFresh);
        if (d.dead || d.completeRequested) return;
        d.loopFresh = false;
        d.localTime = local;
        if (local < length) break;
        ++d.completedLoops;
        if (d.loops >= 0 && d.completedLoops >= d.loops) {
            Fire(d.onUpdate);
            if (d.dead || d.completeRequested) return;
            Finish(d);
            return;
        }
        // Restart: children go back to their start values, latest first, so that the earliest
        // child's start value wins where several drive the same property.
        Rewind(d);
        // Rewind calls user setters, and one of them may have killed this sequence.
        if (d.dead) return;
        d.localTime = 0;
        d.loopFresh = true;
        // Play stopped exactly on the loop boundary. The new loop stays fresh, so its callbacks at
        // time 0 fire on the next step.
        if (play <= static_cast<double>(d.completedLoops) * length) break;
    }
    Fire(d.onUpdate);
}

void TweenManager::RenderPass(TweenData& seq, double from, double to, bool fresh) {
    for (size_t i = 0; i < seq.items.size(); ++i) {
        // The reference survives the callbacks below because a sequence that has started refuses
        // new items.
        SequenceItem& item = seq.items[i];
        if (item.at > to) break;  // sorted by start: nothing later is reached either
        if (item.callback) {
            // Fires when the timeline passes its time: (from, to], and 0 on a fresh loop.
            if (fresh ? item.at >= from : item.at > from) {
                // Leaving out the lower end keeps a callback at 1.0 from firing twice when one
                // step runs from 0.9 to 1.0 and the next from 1.0 to 1.1.
                item.callback();
                if (seq.dead || seq.completeRequested) return;
            }
            continue;
        }
        TweenData* child = Resolve(item.slot, item.serial);
        // A completed child is left alone until Rewind clears the flag, so its callbacks do not
        // repeat within a loop.
        if (!child || child->dead || child->completed) continue;
        // At the end of the timeline every child ends, whatever the rounding of to - at.
        const double childPosition = to >= seq.duration ? item.length : std::min(to - item.at, item.length);
        // Children move forward only. The second test starts a child whose position is still 0:
        // one placed at 1.0 when the timeline stands exactly at 1.0 has childPosition 0, yet must
        // capture and show its start value. Neither paused nor unscaled of the child is looked at,
        // since the sequence's time drives it.
        if (childPosition > child->position || (!child->startTaken && childPosition >= child->delay)) {
            Goto(*child, childPosition);
            if (seq.dead || seq.completeRequested) return;
        }
    }
}

void TweenManager::Rewind(TweenData& seq) {
    for (size_t i = seq.items.size(); i-- > 0;) {
        SequenceItem& item = seq.items[i];
        if (item.callback) continue;
        TweenData* child = Resolve(item.slot, item.serial);
        if (!child || child->dead) continue;
        // A child that was not reached has changed nothing, so there is no value to restore.
        if (child->startTaken) {
            if (child->kind == TweenKind::Sequence) {
                Rewind(*child);
            } else if (!Apply(*child, 0, false)) {
                KillNow(*child, false);
                continue;
            }
        }
        // startTaken stays set on purpose: the next loop replays from the captured start instead
        // of reading the target again.
        child->position = 0;
        child->localTime = 0;
        child->completed = false;
        child->completedLoops = 0;
        child->loopStart = 0;
        child->loopFresh = true;
    }
}

bool TweenManager::CaptureStart(TweenData& d) {
    if (TargetGone(d)) return false;
    switch (d.kind) {
        case TweenKind::Callback:
        case TweenKind::Sequence:
            return true;
        case TweenKind::Float: {
            auto* get = std::get_if<std::function<float()>>(&d.get);
            d.start.x = get && *get ? (*get)() : 0.0f;
            return true;
        }
        case TweenKind::Vector3: {
            auto* get = std::get_if<std::function<Vector3()>>(&d.get);
            d.start = ValueOf(get && *get ? (*get)() : Vector3::Zero());
            return true;
        }
        case TweenKind::Color: {
            auto* get = std::get_if<std::function<Color()>>(&d.get);
            d.start = ValueOf(get && *get ? (*get)() : Color::White());
            return true;
        }
        case TweenKind::Transform:
            break;
    }
    // static_cast does no type check, so a tween of kind Transform has to hold a Transform as its
    // target. Without a target it returns false and the tween is killed silently.
    auto* tr = static_cast<Transform*>(d.target.Get());
    if (!tr) return false;
    switch (d.property) {
        case TweenProperty::Position:
            d.start = ValueOf(tr->Position());
            break;
        case TweenProperty::LocalPosition:
            d.start = ValueOf(tr->LocalPosition());
            break;
        case TweenProperty::LocalScale:
            d.start = ValueOf(tr->LocalScale());
            break;
        case TweenProperty::Rotation:
            // EulerLerp needs its start in angles, since a quaternion cannot hold full turns: from
            // 0 to 720 degrees the halfway value is 360.
            d.start = d.path == TweenPath::EulerLerp ? ValueOf(tr->EulerAngles()) : ValueOf(tr->Rotation());
            break;
        case TweenProperty::LocalRotation:
            d.start = d.path == TweenPath::EulerLerp ? ValueOf(tr->LocalEulerAngles())
                                                     : ValueOf(tr->LocalRotation());
            break;
    }
    return true;
}

bool TweenManager::Apply(TweenData& d, float u, bool atEnd) {
    if (TargetGone(d)) return false;
    // p may leave 0..1 with overshooting eases. At the end the ease is skipped and the branches
    // below write the stored end value itself, so no rounding remains in the final state.
    const float p = atEnd ? 1.0f : EvaluateEaseInline(d.ease, u);
    switch (d.kind) {
        case TweenKind::Callback:
        case TweenKind::Sequence:
            return true;
        case TweenKind::Float:
            if (auto* set = std::get_if<std::function<void(float)>>(&d.set); set && *set)
                (*set)(atEnd ? d.end.x : Mix(d.start.x, d.end.x, p));
            return true;
        case TweenKind::Vector3:
            if (auto* set = std::get_if<std::function<void(Vector3)>>(&d.set); set && *set)
                (*set)(atEnd ? AsVector3(d.end) : Mix(AsVector3(d.start), AsVector3(d.end), p));
            return true;
        case TweenKind::Color:
            if (auto* set = std::get_if<std::function<void(Color)>>(&d.set); set && *set)
                (*set)(atEnd ? AsColor(d.end) : Color::LerpUnclamped(AsColor(d.start), AsColor(d.end), p));
            return true;
        case TweenKind::Transform:
            break;
    }
    auto* tr = static_cast<Transform*>(d.target.Get());
    if (!tr) return false;

    const bool rotation = d.property == TweenProperty::Rotation || d.property == TweenProperty::LocalRotation;
    Vector3 v;
    Quaternion q;
    // Path and property must fit together: Lerp and Jump fill v, Slerp and EulerLerp fill q, and
    // Offsets picks by the rotation flag. The switch on property then reads v for positions and
    // scale and q for rotations.
    switch (d.path) {
        case TweenPath::Lerp:
            v = atEnd ? AsVector3(d.end) : Mix(AsVector3(d.start), AsVector3(d.end), p);
            break;
        case TweenPath::Slerp:
            q = atEnd ? AsQuaternion(d.end) : SlerpUnclamped(AsQuaternion(d.start), AsQuaternion(d.end), p);
            break;
        case TweenPath::EulerLerp:
            q = Quaternion::Euler(atEnd ? AsVector3(d.end) : Mix(AsVector3(d.start), AsVector3(d.end), p));
            break;
        case TweenPath::Jump: {
            if (atEnd) {
                v = AsVector3(d.end);
                break;
            }
            // x and z follow the ease; y goes linearly from start to end plus one parabolic hop
            // of height jumpPower per jump (4 f (1 - f) peaks at 1 halfway through each hop).
            const float hops = u * static_cast<float>(std::max(d.jumpCount, 1));
            // With jumpCount 2 and u = 0.25, hops is 0.5 and y is raised by the full jumpPower; at
            // u = 0.5, f is 0 again and the first hop has landed.
            const float f = hops - std::floor(hops);
            v = {Mix(d.start.x, d.end.x, p), Mix(d.start.y, d.end.y, u) + d.jumpPower * 4.0f * f * (1.0f - f),
                 Mix(d.start.z, d.end.z, p)};
            break;
        }
        case TweenPath::Offsets: {
            // These paths return to where they began, so the end value is the start itself and
            // d.end is not used.
            const Vector3 offset = atEnd ? Vector3::Zero() : OffsetAt(d.offsets, p);
            if (rotation)
                q = atEnd ? AsQuaternion(d.start) : AsQuaternion(d.start) * Quaternion::Euler(offset);
            else
                v = atEnd ? AsVector3(d.start) : AsVector3(d.start) + offset;
            break;
        }
    }
    switch (d.property) {
        case TweenProperty::Position:
            tr->SetPosition(v);
            break;
        case TweenProperty::LocalPosition:
            tr->SetLocalPosition(v);
            break;
        case TweenProperty::LocalScale:
            tr->SetLocalScale(v);
            break;
        case TweenProperty::Rotation:
            tr->SetRotation(q);
            break;
        case TweenProperty::LocalRotation:
            tr->SetLocalRotation(q);
            break;
    }
    return true;
}

void TweenManager::KillNow(TweenData& d, bool fireCallbacks) {
    if (d.dead) return;
    // Set before any callback, so a Kill from OnKill does nothing. Children are killed before the
    // sequence's own OnKill fires, and the slot keeps its data until it is released.
    d.dead = true;
    if (!d.nested) _listDirty = true;
    if (d.kind == TweenKind::Sequence)
        for (SequenceItem& item : d.items)
            if (!item.callback)
                if (TweenData* child = Resolve(item.slot, item.serial)) KillNow(*child, fireCallbacks);
    if (fireCallbacks) Fire(d.onKill);
}

void TweenManager::Kill(TweenData& d, bool complete) {
    if (d.dead) return;
    if (complete) {
        if (d.rendering) {
            // Called from one of its own callbacks: finish once the current step unwinds.
            d.completeRequested = true;
            d.killRequested = true;
            return;
        }
        // A top-level tween dies inside Finish. A nested one merely ends there, or had ended
        // before, so KillNow below still has to kill it.
        Complete(d);
        if (d.dead) return;
    }
    KillNow(d, true);
}

void TweenManager::Complete(TweenData& d) {
    if (d.dead || d.completed) return;
    if (d.rendering) {
        d.completeRequested = true;
        return;
    }
    // Also works during the delay: the jump passes it, captures the start value and applies the
    // end in one step.
    Goto(d, EndPosition(d));
}

int TweenManager::KillMatching(TweenData& seq, const Object* target, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < seq.items.size(); ++i) {
        SequenceItem& item = seq.items[i];
        if (item.callback) continue;
        TweenData* child = Resolve(item.slot, item.serial);
        if (!child || child->dead) continue;
        // A match is counted as one and not searched further, since killing a sequence takes its
        // children along. The item stays in the list, so the timeline keeps its length and the
        // other children their times.
        if (child->hasTarget && child->target.Get() == target) {
            Kill(*child, complete);
            ++killed;
        } else if (child->kind == TweenKind::Sequence) {
            killed += KillMatching(*child, target, complete);
        }
    }
    return killed;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    // A destroyed target reads as null, so a null argument would match every tween whose object is
    // gone.
    if (!target) return 0;
    int killed = 0;
    // The count is taken up front, so tweens that an OnKill callback starts on the same object are
    // left alive.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData& d = At(_active[i]);
        if (d.dead || d.nested) continue;
        if (d.hasTarget && d.target.Get() == target) {
            Kill(d, complete);
            ++killed;
        } else if (d.kind == TweenKind::Sequence) {
            killed += KillMatching(d, target, complete);
        }
    }
    return killed;
}

// OnKill fires, but OnComplete does not, as nothing is moved to its end. Nested tweens are skipped
// here because the KillNow of their sequence reaches them.
void TweenManager::KillAll() {
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData& d = At(_active[i]);
        if (!d.dead && !d.nested) KillNow(d, true);
    }
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (uint32_t slot : _active) {
        // Dead tweens and those just moved into a sequence stay listed until the next Compact, so
        // the size of _active is not the answer.
        const TweenData& d = At(slot);
        n += !d.dead && !d.nested ? 1 : 0;
    }
    return n;
}

bool TweenManager::AddToSequence(TweenData& seq, uint32_t childSlot, uint32_t childSerial, double at) {
    TweenData* child = Resolve(childSlot, childSerial);
    const char* refusal = nullptr;
    if (seq.dead)
        refusal = "the sequence is no longer active";
    else if (seq.startTaken)
        refusal = "the sequence has already started";
    else if (!child || child->dead)
        refusal = "the tween is no longer active";
    else if (child == &seq)
        refusal = "a sequence cannot contain itself";
    else if (child->nested)
        refusal = "the tween is already in a sequence";
    else if (child->startTaken || child->position > 0)
        refusal = "the tween has already started";
    // Walks up from the sequence through its parents. If A holds B, adding A to B finds A as the
    // parent of B and is refused; such a ring would have no top-level member left for Tick to
    // drive.
    if (!refusal) {
        // A sequence cannot go inside one of its own children.
        for (const TweenData* p = &seq; p->nested; p = &At(p->parent))
            if (&At(p->parent) == child) refusal = "a sequence cannot contain its own parent";
    }
    if (refusal) {
        Debug::LogFormat(LogType::Warning, "Tween sequence: tween not added, {}", refusal);
        return false;
    }
    // With a negative count GotoOnce would not see the child reach its end, and the child has to
    // have a finite length on the timeline.
    if (child->loops < 0) child->loops = 1;
    child->nested = true;
    _listDirty = true;
    child->parent = seq.slot;
    SequenceItem item;
    item.at = std::max(at, 0.0);
    // Measured once, at insertion: later changes to the child's delay, duration or loops do not
    // alter this item or the sequence's duration.
    item.length = TotalLength(*child);
    item.slot = childSlot;
    item.serial = childSerial;
    // upper_bound places the item behind those with the same time, so equal times run in the order
    // they were added. RenderPass relies on the sorting to stop early.
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                                [](double t, const SequenceItem& it) { return t < it.at; });
    const double start = item.at, end = item.at + item.length;
    seq.items.insert(pos, std::move(item));
    // The timeline grows but does not shrink: a tween of length 1 inserted at 1 into a sequence of
    // length 3 leaves the duration at 3 and sets lastInsert to 1.
    seq.duration = std::max(seq.duration, end);
    seq.lastInsert = start;
    return true;
}

void TweenManager::AddCallback(TweenData& seq, double at, std::function<void()> fn) {
    if (seq.dead || seq.startTaken) {
        Debug::LogWarning("Tween sequence: callback not added, the sequence has already started");
        return;
    }
    at = std::max(at, 0.0);
    SequenceItem item;
    item.at = at;
    // An empty callback is what marks an item as a child tween, so an empty function is replaced
    // by one that does nothing.
    item.callback = fn ? std::move(fn) : [] {};
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                [](double t, const SequenceItem& it) { return t < it.at; });
    seq.items.insert(pos, std::move(item));
    seq.duration = std::max(seq.duration, at);
    seq.lastInsert = at;
}

void TweenManager::ShiftSequence(TweenData& seq, double seconds) {
    if (seq.dead || seq.startTaken) {
        Debug::LogWarning("Tween sequence: interval not added, the sequence has already started");
        return;
    }
    seconds = std::max(seconds, 0.0);
    // Moving all items by the same amount keeps them sorted. Items at 0 and 2 in a timeline of 3,
    // shifted by 1, end up at 1 and 3 in a timeline of 4, and lastInsert moves along so that Join
    // still lines up with the same item.
    for (SequenceItem& item : seq.items) item.at += seconds;
    seq.duration += seconds;
    seq.lastInsert += seconds;
}

}  // namespace Engine
