#pragma once

#include <functional>
#include <vector>

#include "game/ui/IReviewPopup.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Selectable.h"

namespace Game::RateUs {

class Review;

// The five-star rating popup: a vote of 4 or 5 hands over to the store's review flow, 1 to 3
// stars show a thank-you panel, closing without a vote postpones it; after a vote it never
// comes back.
class UIReviewPopup : public IReviewPopup {
public:
    static constexpr float kDefaultAutoHideDelay = 0.5f;

    void SetCloseButton(Engine::Button* button) { _closeButton = button; }
    Engine::Button* CloseButton() const { return _closeButton.Get(); }
    void SetVoteRoot(Engine::RectTransform* rect) { _voteRoot = rect; }
    Engine::RectTransform* VoteRoot() const { return _voteRoot.Get(); }
    void SetThanksRoot(Engine::RectTransform* rect) { _thanksRoot = rect; }
    Engine::RectTransform* ThanksRoot() const { return _thanksRoot.Get(); }
    void SetRoot(Engine::GameObject* root) { _root = root; }
    Engine::GameObject* Root() const { return _root.Get(); }
    void SetEffect(Engine::ParticleSystem* effect) { _effect = effect; }
    void SetColoredStars(std::vector<Engine::GameObject*> stars);
    float AutoHideDelay() const { return _autoHideDelay; }
    void SetAutoHideDelay(float seconds) { _autoHideDelay = seconds; }
    bool IsVisible() const { return _isVisible; }
    // Raised with (isVisible, isVoted).
    Engine::Event<bool, bool>& OnVisibilityChange() { return _onVisibilityChange; }

    void Show() override;
    void SetVisibilityCallback(VisibilityCallback callback) override { _visibilityCallback = std::move(callback); }
    void ForceHide();
    void SetVisible(bool isVisible);
    void Hide() { SetVisible(false); }
    // A star was pressed (0-based).
    void Vote(int starId);
    void G_Close();
    void G_JustHide();
    void G_HideThanksPopup();

protected:
    void OnEnable() override { ForceHide(); }
    void Update() override;

private:
    void CancelPendingHide();
    void RaiseVisibility();
    void LightStars(int upTo);
    Engine::Routine VotingFlow();
    void PlayEffect();

    Review* _reviewModule = nullptr;  // the registry's, alive for the whole run
    Engine::Ref<Engine::Button> _closeButton;
    Engine::Ref<Engine::RectTransform> _voteRoot;
    Engine::Ref<Engine::RectTransform> _thanksRoot;
    float _autoHideDelay = kDefaultAutoHideDelay;
    Engine::Ref<Engine::ParticleSystem> _effect;
    Engine::Event<bool, bool> _onVisibilityChange;
    VisibilityCallback _visibilityCallback;
    std::vector<Engine::Ref<Engine::GameObject>> _coloredStars;
    Engine::Ref<Engine::GameObject> _root;
    bool _isVisible = false;
    Engine::RoutineHandle _pendingHide{};
};

// One star of the popup: a press votes with the star's place among its siblings.
class UIClickStarListner : public Engine::Component, public Engine::IPointerDownHandler {
public:
    void SetReviewPopup(UIReviewPopup* popup) { _reviewPopup = popup; }
    void OnPointerDown(const Engine::PointerEventData& data) override;

private:
    Engine::Ref<UIReviewPopup> _reviewPopup;
};

}  // namespace Game::RateUs
