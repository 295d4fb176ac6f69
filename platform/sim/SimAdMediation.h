#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/services/IAdMediation.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Platform {

// Simulated ad mediation network, one per world. Loads take a latency and then fill, do not
// fill, or fail; a loaded ad carries its format's revenue; a shown full-screen ad puts a card
// over the game ("AdCard", close button "AdCard/Card/CloseButton") that closes on its own after
// its duration (`ads.close` = auto) or when its close button is pressed. A rewarded ad reports
// its reward when it was watched to the end. The banner is a strip at the bottom of the screen.
// Knobs "ads.*" (see DeclareKnobs) steer it; every call is recorded in Calls().
class SimAdMediation final : public Engine::WorldModule, public Engine::ISystem, public IAdMediation {
public:
    static constexpr int kErrorNoFill = 204;
    static constexpr int kErrorNetwork = -1009;
    static constexpr int kErrorShow = -23;

    explicit SimAdMediation(Engine::World& world);
    ~SimAdMediation() override;
    // Declares the "ads.*" knobs in the knob registry.
    static void DeclareKnobs();

    // ---- the service
    bool IsInitialized() const override { return _initialized; }
    bool IsInitializationSuccessful() const override { return _initialized && _initSucceeded; }
    void Initialize(std::function<void(bool)> done) override;
    void SetListener(AdFormat format, MediationListener listener) override;
    void LoadAd(AdFormat format, const std::string& adUnitId) override;
    bool IsAdReady(const std::string& adUnitId) const override;
    void ShowAd(const std::string& adUnitId, const std::string& placement) override;
    void DestroyAd(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId, const std::string& placement) override;
    void HideBanner(const std::string& adUnitId) override;

    // ---- the card on screen
    // Presses the close button of the ad on screen (what a tap on it does).
    void PressClose();
    bool IsShowingFullScreenAd() const { return _show.active; }
    bool IsBannerVisible() const { return _bannerVisible; }
    Engine::GameObject* AdCard() const { return _card.Get(); }

    // ---- outbox: "Initialize", "Load <unit>", "Show <unit> <placement>", "Destroy <unit>",
    // "ShowBanner <unit>", "HideBanner <unit>".
    const std::vector<std::string>& Calls() const { return _calls; }

    void Tick(Engine::SystemPhase phase) override;

private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool ready = false;
        bool loading = false;
        MediationAdInfo info;
    };
    struct Pending {
        double due;
        std::function<void()> run;
    };
    struct Show {
        bool active = false;
        MediationAdInfo info;
        double start = 0;
        double duration = 0;
        bool closeShown = false;
        int shownSeconds = -1;
    };

    void Later(double delaySeconds, std::function<void()> run);
    void FinishLoad(const std::string& adUnitId);
    void Close(bool watchedToEnd);
    void BuildCard();
    void UpdateCard(double now);
    void BuildBanner();
    const MediationListener& Listener(AdFormat format) const { return _listeners[static_cast<size_t>(format)]; }

    Engine::World& _world;
    std::array<MediationListener, 4> _listeners{};
    std::map<std::string, Unit> _units;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;  // kept to reuse its storage
    std::vector<std::string> _calls;
    std::minstd_rand _random{20261224};
    bool _initialized = false;
    bool _initSucceeded = false;
    bool _initStarted = false;
    std::vector<std::function<void(bool)>> _initWaiters;
    Show _show;
    Engine::Ref<Engine::GameObject> _card;
    Engine::Ref<Engine::Text> _countdown;
    Engine::Ref<Engine::Text> _rewardText;
    Engine::Ref<Engine::GameObject> _closeButton;
    Engine::Ref<Engine::Text> _closeLabel;
    Engine::Ref<Engine::GameObject> _banner;
    bool _bannerVisible = false;
    int _creativeCounter = 0;
};

}  // namespace Platform
