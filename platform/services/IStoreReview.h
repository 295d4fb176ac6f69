#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// Error codes of the store's in-app review library.
enum class ReviewErrorCode : int32_t {
    NoError = 0,
    NoReviewFlowAvailable = 1,  // the store will not show a review flow now
    ErrorLaunchingFlow = 2,
    PlayStoreNotFound = 3,
};
const char* ToString(ReviewErrorCode code);

// A review ticket: what the store hands out to launch its flow once.
struct ReviewInfo {
    int64_t Id = 0;
};

// One asynchronous call: done on a later frame, with an error code (and, for a ticket request,
// the ticket).
struct ReviewOperation {
    bool IsDone = false;
    ReviewErrorCode Error = ReviewErrorCode::NoError;
    std::shared_ptr<ReviewInfo> Info;
};

// The store's in-app review service.
class IStoreReview {
public:
    virtual ~IStoreReview() = default;
    // Asks for a review ticket.
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    // Launches the review flow with a ticket; done when the flow ends.
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// The current world's review service.
IStoreReview& CurrentStoreReview();

}  // namespace Platform
