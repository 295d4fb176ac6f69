#pragma once

#include <functional>

#include "platform/engine/Statics.h"

namespace Game {

// The two questions the rate-us attempt asks of other subsystems: whether the review module is
// registered and holds a review ticket, and whether the ads manager allows a review now. The
// review module and the ads manager answer them by setting these; an unset answer is "no".
class ReviewGate {
public:
    using Question = std::function<bool()>;

    static void SetReviewAvailable(Question q) { _reviewAvailable = std::move(q); }
    static void SetCanShowReview(Question q) { _canShowReview = std::move(q); }

    static bool IsReviewAvailable() { return _reviewAvailable.Get() && _reviewAvailable.Get()(); }
    static bool IsCanShowReview() { return _canShowReview.Get() && _canShowReview.Get()(); }

private:
    inline static Engine::Static<Question> _reviewAvailable{};
    inline static Engine::Static<Question> _canShowReview{};
};

}  // namespace Game
