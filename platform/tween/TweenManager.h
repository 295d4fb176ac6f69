#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/tween/Tween.h"

namespace Engine {

namespace detail {

// A tween started on an object that is being destroyed would die at once without its callbacks:
// a programmer error (Debug::ProgrammerError). `scope` and `call` name the call ("Tweens",
// "Move"); nothing is allocated unless there is an error to report.
void CheckTweenTarget(std::string_view scope, std::string_view call, const Object* target);

enum class TweenKind : uint8_t { Callback, Float, Vector3, Color, Transform, Sequence };
// Which transform value a transform tween drives.
enum class TweenProperty : uint8_t { Position, LocalPosition, Rotation, LocalRotation, LocalScale };
// How a transform tween computes its value.
enum class TweenPath : uint8_t {
    Lerp,       // start to end
    Slerp,      // rotations, shortest way
    EulerLerp,  // rotations by Euler angles, beyond 360 degrees
    Jump,       // start to end with hops on y
    Offsets,    // start plus a piecewise linear path of offsets (shake, punch)
};

// Four floats hold every value type a tween drives (float, Vector3, Color, Quaternion).
struct TweenValue {
    float x = 0, y = 0, z = 0, w = 0;
};

// Typed setters and getters of the generic tweens (FloatTo, Vector3To, ColorTo).
using TweenSetter = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vector3)>,
                                 std::function<void(Color)>>;
using TweenGetter =
    std::variant<std::monostate, std::function<float()>, std::function<Vector3()>, std::function<Color()>>;

struct SequenceItem {
    double at = 0;      // start on the sequence's timeline
    double length = 0;  // delay plus all loops of the child
    uint32_t slot = 0;  // the child tween, when callback is empty
    uint32_t serial = 0;
    std::function<void()> callback;
};

// One pooled tween or sequence. Slots keep their vectors' capacity when reused. What a frame
// reads for a plain tween fits the first two cache lines; the rest is used at start, at the
// end or by sequences only.
struct alignas(64) TweenData {
    uint32_t serial = 0;  // 0 while the slot is free
    TweenKind kind = TweenKind::Callback;
    Ease ease = kDefaultEase;
    TweenProperty property = TweenProperty::Position;
    TweenPath path = TweenPath::Lerp;
    bool dead : 1 = false;        // killed, completed at top level, or target gone; freed at the next tick
    bool nested : 1 = false;      // owned by a sequence
    bool startTaken : 1 = false;  // start values captured
    bool completed : 1 = false;   // the last loop ended (a sequence child stays until rewound)
    bool paused : 1 = false;
    bool unscaled : 1 = false;
    bool hasTarget : 1 = false;
    bool hasOnUpdate : 1 = false;
    bool rendering : 1 = false;  // inside Goto: reentrant completes and kills are deferred
    bool completeRequested : 1 = false;
    bool killRequested : 1 = false;
    bool loopFresh : 1 = true;  // sequence: the current loop has not rendered yet
    int32_t loops = 1;          // -1: forever
    int32_t completedLoops = 0;
    float delay = 0;
    double duration = 0;   // one loop (a sequence: its timeline)
    double position = 0;   // time since creation or since the sequence reached it, delay included
    double loopStart = 0;  // play time at which the current loop began
    float inverseDuration = 0;
    TweenValue start, end;
    TweenSetter set;  // ends at byte 128 of the slot
    Ref<Object> target;

    uint32_t slot = 0;     // this tween's own slot
    uint32_t parent = 0;   // sequence slot when nested
    double localTime = 0;  // sequence: time within the current loop
    TweenGetter get;
    std::function<void()> onUpdate, onComplete, onKill;

    float jumpPower = 0;
    int32_t jumpCount = 0;
    std::vector<Vector3> offsets;  // Offsets path: waypoints, the last one zero

    std::vector<SequenceItem> items;  // sorted by start time
    double lastInsert = 0;            // where Join puts the next child
};

}  // namespace detail

// Runs every tween of a world, once per frame after Update and routines. Tweens live in a pool
// of fixed-address slots; a frame of ticking allocates nothing. Callbacks run during the tick
// may create, complete or kill any tween, including the one that called them.
class TweenManager final : public WorldModule, public ISystem {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current world's manager, created on first use.
    static TweenManager& Get();
    // The current world's manager if it exists.
    static TweenManager* Find();

    // Kills the tweens whose target is the given object, also tweens of it inside sequences.
    // Returns how many were killed.
    int KillTweensOf(const Object* target, bool complete = false);
    void KillAll();
    // Top-level tweens and sequences still active.
    int ActiveCount() const;
    // Slots the pool holds (grows, never shrinks).
    size_t Capacity() const { return _chunks.size() * kChunkSize; }

    void Tick(SystemPhase phase) override;

    // ---- for the handles and the helpers ----
    detail::TweenData* Resolve(uint32_t slot, uint32_t serial);
    const detail::TweenData* Resolve(uint32_t slot, uint32_t serial) const;
    // A fresh top-level tween of the kind; returns its slot.
    uint32_t Create(detail::TweenKind kind);
    detail::TweenData& At(uint32_t slot) { return _chunks[slot >> kChunkShift][slot & (kChunkSize - 1)]; }
    const detail::TweenData& At(uint32_t slot) const {
        return _chunks[slot >> kChunkShift][slot & (kChunkSize - 1)];
    }
    void Kill(detail::TweenData& d, bool complete);
    void Complete(detail::TweenData& d);
    // Adds a child to a sequence at the given time; false (with a warning) when refused.
    bool AddToSequence(detail::TweenData& seq, uint32_t childSlot, uint32_t childSerial, double at);
    void AddCallback(detail::TweenData& seq, double at, std::function<void()> fn);
    void ShiftSequence(detail::TweenData& seq, double seconds);
    // Length of a tween on its parent's timeline: delay plus all loops.
    static double TotalLength(const detail::TweenData& d);

private:
    static constexpr uint32_t kChunkShift = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;

    void Goto(detail::TweenData& d, double position);
    void GotoOnce(detail::TweenData& d, double position);
    void RenderSequence(detail::TweenData& d, double playTime, bool toEnd);
    void RenderPass(detail::TweenData& seq, double from, double to, bool fresh);
    void Rewind(detail::TweenData& d);
    bool CaptureStart(detail::TweenData& d);
    // Writes the value at linear time u (eased unless at the end); false if the target is gone.
    bool Apply(detail::TweenData& d, float u, bool atEnd);
    void KillNow(detail::TweenData& d, bool fireCallbacks);
    void Release(uint32_t slot);
    void Compact();
    bool TargetGone(const detail::TweenData& d) const { return d.hasTarget && !d.target.Get(); }
    // The position at which the tween ends; a tween looping forever ends with its current loop.
    double EndPosition(detail::TweenData& d);
    void Finish(detail::TweenData& d);
    int KillMatching(detail::TweenData& seq, const Object* target, bool complete);

    World& _world;
    std::vector<std::unique_ptr<detail::TweenData[]>> _chunks;
    std::vector<uint32_t> _free;    // free slots, reserved to the pool size
    std::vector<uint32_t> _active;  // top-level slots in creation order
    bool _ticking = false;
    bool _listDirty = false;  // a top-level tween died or went into a sequence since the last tick
};

}  // namespace Engine
