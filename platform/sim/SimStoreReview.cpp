/*
 * Turns each review request or launch into a queued operation that the frame-start tick completes
 * later. Both calls return a shared, unfinished operation at once, and callers watch its IsDone.
 * Tick counts every queued entry down, reads the knobs when an entry is due and writes the outcome
 * into the operation.
 */
#include "platform/sim/SimStoreReview.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/sim/Knobs.h"

namespace Platform {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::NoReviewFlowAvailable: return "NoReviewFlowAvailable";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    }
    return "Unknown";
}

IStoreReview& CurrentStoreReview() {
    return Engine::World::Current().Module<SimStoreReview>();
}

void SimStoreReview::DeclareKnobs() {
    Knobs::Declare({.name = "review.available",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "the store hands out review tickets (true, the default) or has no review flow"});
    Knobs::Declare({.name = "review.launch_fails",
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "launching the store's review flow fails (default false)"});
}

SimStoreReview::SimStoreReview(Engine::World& world) : _world(world) {
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
}

// The constructor gave the world a bare pointer to this object, so it must be withdrawn here or
// later ticks would reach a destroyed module.
SimStoreReview::~SimStoreReview() {
    _world.RemoveSystem(this);
}

std::shared_ptr<ReviewOperation> SimStoreReview::RequestReviewFlow() {
    ++_requests;
    auto op = std::make_shared<ReviewOperation>();
    _pending.push_back({op, 1, false});
    return op;
}

std::shared_ptr<ReviewOperation> SimStoreReview::LaunchReviewFlow(const ReviewInfo& info) {
    ++_launches;
    auto op = std::make_shared<ReviewOperation>();
    const bool fails = Knobs::GetOr<bool>("review.launch_fails", false);
    if (Engine::Trace::Enabled())
        Engine::Trace::Write("review", {{"event", "store_flow"}, {"ticket", info.Id}, {"fails", fails}});
    // A failing launch is due at the next tick, a working one after 30. Tick reads the knob again
    // when the entry is due, and that later reading decides Error.
    _pending.push_back({op, fails ? 1 : kFlowFrames, true});
    return op;
}

void SimStoreReview::Tick(Engine::SystemPhase phase) {
    if (phase != Engine::SystemPhase::FrameStart || _pending.empty()) return;
    // The index moves on only past entries that stay. With counts 1 and 5, the first is erased at
    // index 0 and the second, now at index 0, drops to 4 in the same tick.
    for (size_t i = 0; i < _pending.size();) {
        Pending& p = _pending[i];
        if (--p.framesLeft > 0) {
            ++i;
            continue;
        }
        ReviewOperation& op = *p.op;
        if (p.isLaunch) {
            op.Error = Knobs::GetOr<bool>("review.launch_fails", false) ? ReviewErrorCode::ErrorLaunchingFlow
                                                                       : ReviewErrorCode::NoError;
            if (op.Error == ReviewErrorCode::NoError) ++_completedFlows;
        } else if (Knobs::GetOr<bool>("review.available", true)) {
            op.Info = std::make_shared<ReviewInfo>(ReviewInfo{_nextTicket++});
        } else {
            op.Error = ReviewErrorCode::NoReviewFlowAvailable;
        }
        // Set after Error or Info, so a finished operation already carries its result. The erase
        // below must stay last: it invalidates p and may release the final owner of op.
        op.IsDone = true;
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace Platform
