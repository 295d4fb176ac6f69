/*
 * Runs the rating popup from opening to closing. Show resets the stars and both panels, Vote
 * stores the answer through Review, and VotingFlow waits before moving on to the thanks panel or
 * the review module. Both delayed steps share the handle _pendingHide, so a new Show, a vote or a
 * close first cancels the one still waiting. Tween callbacks look the popup up again through a
 * Ref, since it may be gone when the animation ends.
 */
#include "game/ui/UIReviewPopup.h"

#include <nlohmann/json.hpp>

#include "game/flow/BaseGameManager.h"
#include "game/foundation/PopupTweens.h"
#include "game/ui/Review.h"
#include "platform/engine/Trace.h"
#include "platform/services/INetworkReachability.h"

namespace Game::RateUs {

namespace {
void Trace(const char* event, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object()) {
    if (!Engine::Trace::Enabled()) return;
    nlohmann::ordered_json line{{"event", event}};
    line.update(fields);
    Engine::Trace::Write("review", line);
}
int32_t CurrentLevelId() {
    BaseGameManager* manager = BaseGameManager::Instance();
    return manager ? manager->CurrentLevelID() : 0;
}
}  // namespace

void UIReviewPopup::SetColoredStars(std::vector<Engine::GameObject*> stars) {
    _coloredStars.clear();
    for (Engine::GameObject* star : stars) _coloredStars.emplace_back(star);
}

void UIReviewPopup::CancelPendingHide() {
    if (_pendingHide) StopRoutine(_pendingHide);
    _pendingHide = {};
}

void UIReviewPopup::RaiseVisibility() {
    const bool voted = Review::IsVoted();
    _onVisibilityChange.Invoke(_isVisible, voted);
    // Calls a local copy, so a callback that replaces _visibilityCallback does not destroy the
    // function while it is running.
    if (VisibilityCallback callback = _visibilityCallback) callback(_isVisible, voted);
}

// Lights indices 0 to upTo: 2 lights three stars, -1 none. The index is compared as a signed int
// because -1 converted to size_t would light them all.
void UIReviewPopup::LightStars(int upTo) {
    for (size_t i = 0; i < _coloredStars.size(); ++i)
        if (Engine::GameObject* star = _coloredStars[i].Get()) star->SetActive(static_cast<int>(i) <= upTo);
}

void UIReviewPopup::PlayEffect() {
    if (Engine::ParticleSystem* effect = _effect.Get()) effect->Play();
}

// Skips the tween and, unlike SetVisible, notifies listeners even when the popup was already
// hidden.
void UIReviewPopup::ForceHide() {
    CancelPendingHide();
    _isVisible = false;
    if (Engine::GameObject* root = _root.Get()) root->SetActive(false);
    RaiseVisibility();
    LightStars(-1);
}

void UIReviewPopup::Show() {
    CancelPendingHide();
    if (!_reviewModule) _reviewModule = BaseGameManager::GetModule<Review>();
    LightStars(-1);
    if (Engine::Button* close = _closeButton.Get()) close->SetInteractable(true);
    // Raises the visibility event only if the popup was hidden; a repeated Show just replays the
    // opening.
    SetVisible(true);
    Engine::RectTransform* vote = _voteRoot.Get();
    Engine::RectTransform* thanks = _thanksRoot.Get();
    if (thanks) {
        thanks->GetGameObject()->SetActive(false);
        thanks->SetLocalScale({0, 0, 0});
    }
    if (vote) {
        vote->GetGameObject()->SetActive(true);
        vote->SetLocalScale({0, 0, 0});
        PopupTweens::ShowBounced(vote);
    }
    PlayEffect();
    Trace("shown", {{"level", CurrentLevelId()}});
}

void UIReviewPopup::SetVisible(bool isVisible) {
    if (_isVisible == isVisible) return;
    _isVisible = isVisible;
    if (Engine::GameObject* root = _root.Get()) root->SetActive(isVisible);
    RaiseVisibility();
}

void UIReviewPopup::Vote(int starId) {
    if (Review::IsVoted()) return;
    // Stored before the delay starts, so further presses are ignored from here on.
    Review::SetIsVoted(true);
    Review::SetStarsVoted(starId + 1);
    if (Engine::Button* close = _closeButton.Get()) close->SetInteractable(false);
    LightStars(starId);
    Trace("vote", {{"stars", starId + 1}});
    CancelPendingHide();
    _pendingHide = StartRoutine(VotingFlow());
}

Engine::Routine UIReviewPopup::VotingFlow() {
    co_await Engine::RealSeconds{_autoHideDelay};
    // The wait is over and this routine is now running, so the handle is cleared to keep a later
    // cancel from trying to stop it.
    _pendingHide = {};
    Engine::Ref<UIReviewPopup> self(this);
    Engine::RectTransform* vote = _voteRoot.Get();
    // Star index 2 was stored as 3 and takes the thanks branch; index 3 was stored as 4 and goes
    // on to the review module.
    if (Review::StarsVoted() <= 3) {
        if (Engine::RectTransform* thanks = _thanksRoot.Get()) {
            // Zero scale before activation keeps the thanks panel unseen until the vote panel has
            // finished hiding and ShowBounced grows it.
            thanks->SetLocalScale({0, 0, 0});
            thanks->GetGameObject()->SetActive(true);
        }
        PopupTweens::HideAsPopup(vote, [self] {
            UIReviewPopup* p = self.Get();
            if (!p) return;
            if (Engine::RectTransform* v = p->_voteRoot.Get()) v->GetGameObject()->SetActive(false);
            p->PlayEffect();
            if (Engine::RectTransform* t = p->_thanksRoot.Get()) PopupTweens::ShowBounced(t);
        });
        co_return;
    }
    PopupTweens::HideAsPopup(vote, [self] {
        UIReviewPopup* p = self.Get();
        if (!p) return;
        Review* module = p->_reviewModule ? p->_reviewModule : BaseGameManager::GetModule<Review>();
        auto hideLater = [self] {
            UIReviewPopup* q = self.Get();
            if (!q || !q->GetGameObject()->ActiveInHierarchy()) return;
            // The Ref and the delay are passed as parameters because a coroutine keeps those in
            // its own frame; captures would live in this temporary lambda, which is destroyed
            // before the wait ends.
            q->_pendingHide = q->StartRoutine([](Engine::Ref<UIReviewPopup> ref, float delay) -> Engine::Routine {
                co_await Engine::RealSeconds{delay};
                if (UIReviewPopup* r = ref.Get()) {
                    r->_pendingHide = {};
                    r->SetVisible(false);
                }
            }(self, q->_autoHideDelay));
        };
        if (module)
            module->ShowReview(hideLater);
        else
            hideLater();  // no review module: the popup still closes
    });
}

void UIReviewPopup::G_Close() {
    if (!Review::IsVoted()) {
        const ReviewModuleConfig defaults;
        const Review* module = _reviewModule ? _reviewModule : BaseGameManager::GetModule<Review>();
        const ReviewModuleConfig* config = module && module->ModuleConfig() ? module->ModuleConfig() : &defaults;
        // At level 5 with LevelsCompleteToNextShow at 3, the next target is level 9.
        const int32_t next = CurrentLevelId() + config->LevelsCompleteToNextShow + 1;
        Review::SetDisplayTargetLevel(next);
        Trace("postponed", {{"next_level", next}});
    }
    G_JustHide();
}

void UIReviewPopup::G_JustHide() {
    CancelPendingHide();
    Engine::Ref<UIReviewPopup> self(this);
    PopupTweens::HideAsPopup(_voteRoot.Get(), [self] {
        if (UIReviewPopup* p = self.Get()) p->SetVisible(false);
    });
}

void UIReviewPopup::G_HideThanksPopup() {
    Trace("thanks_closed");
    Engine::Ref<UIReviewPopup> self(this);
    PopupTweens::HideAsPopup(_thanksRoot.Get(), [self] {
        // After a vote G_Close skips the postponement and only hides; the vote root's tween then
        // ends in SetVisible(false).
        if (UIReviewPopup* p = self.Get()) p->G_Close();
    });
}

void UIReviewPopup::Update() {
    // ForceHide clears _isVisible, so a lost connection closes the popup once instead of on each
    // frame.
    if (_isVisible &&
        Platform::CurrentNetworkReachability().Reachability() == Platform::NetworkReachability::NotReachable)
        ForceHide();
}

void UIClickStarListner::OnPointerDown(const Engine::PointerEventData&) {
    // The sibling index is the 0-based star id, so the stars must come first under their parent,
    // in the same order as _coloredStars.
    if (UIReviewPopup* popup = _reviewPopup.Get()) popup->Vote(GetTransform()->GetSiblingIndex());
}

}  // namespace Game::RateUs
