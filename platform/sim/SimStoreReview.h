#pragma once

#include <memory>
#include <vector>

#include "platform/engine/World.h"
#include "platform/services/IStoreReview.h"

namespace Platform {

// Simulated in-app review: a ticket request answers on the next frame; a launched flow ends
// after kFlowFrames frames (the player looks at the store's card). Knobs "review.available"
// (false: requests fail with NoReviewFlowAvailable) and "review.launch_fails" (true: launches
// fail with ErrorLaunchingFlow). Writes trace lines "review" for what the store did.
class SimStoreReview final : public Engine::WorldModule, public Engine::ISystem, public IStoreReview {
public:
    static constexpr int kFlowFrames = 30;

    explicit SimStoreReview(Engine::World& world);
    ~SimStoreReview() override;
    static void DeclareKnobs();

    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
    void Tick(Engine::SystemPhase phase) override;

    // ---- outbox
    int Requests() const { return _requests; }
    int Launches() const { return _launches; }
    int CompletedFlows() const { return _completedFlows; }

private:
    struct Pending {
        std::shared_ptr<ReviewOperation> op;
        int framesLeft;
        bool isLaunch;
    };

    Engine::World& _world;
    std::vector<Pending> _pending;
    int64_t _nextTicket = 1;
    int _requests = 0;
    int _launches = 0;
    int _completedFlows = 0;
};

}  // namespace Platform
