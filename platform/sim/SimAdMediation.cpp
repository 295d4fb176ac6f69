/*
 * Simulates an ad network whose outcomes are chosen by knobs. Loads, shows and the first
 * initialization queue their answers with Later, and Tick delivers the due ones at a frame start.
 * A unit becomes ready in FinishLoad and is used up by a show, so the next show needs a new load,
 * and LoadAd starts none until initialization has finished. One full-screen ad runs at a time:
 * ShowAd fills _show and builds the card, UpdateCard counts it down, and Close ends it from the
 * timer or the button. The banner is separate and needs no load.
 */
#include "platform/sim/SimAdMediation.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/INetworkReachability.h"
#include "platform/sim/Knobs.h"
#include "platform/sim/SimCardLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"

namespace Platform {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::AppOpen: return "APPOPEN";
    }
    // For a number outside the enumerators.
    return "UNKNOWN";
}

namespace {

// These names serve both the declarations and the look-ups. A look-up under an undeclared name
// would quietly give its fallback, so both sides share one constant.
constexpr const char* kLatency = "ads.load_latency_ms";
constexpr const char* kLoadFailure = "ads.load_failure";
constexpr const char* kShowFailure = "ads.show_failure";
constexpr const char* kNeverAnswers = "ads.never_answers";
constexpr const char* kRewardedWatch = "ads.rewarded_watch";
constexpr const char* kDuration = "ads.duration_s";
constexpr const char* kClose = "ads.close";
constexpr const char* kInit = "ads.init";

// Per format: the knob suffix, the default fill rate and revenue, the network that fills it.
struct FormatDefaults {
    const char* suffix;
    double revenue;
    const char* network;
    const char* label;
    // The revenue again, as the help text shows it; change it together with `revenue`.
    const char* revenueText;
};
// Defaults indexes this table with the enum's number, so the rows must stay in the order of the
// AdFormat values.
constexpr FormatDefaults kFormats[] = {
    {"interstitial", 0.012, "AppLovin", "Interstitial", "0.012"},
    {"rewarded", 0.025, "Unity Ads", "Rewarded video", "0.025"},
    {"banner", 0.0008, "AdMob", "Banner", "0.0008"},
    {"app_open", 0.006, "AppLovin", "App open", "0.006"},
};
const FormatDefaults& Defaults(AdFormat f) { return kFormats[static_cast<size_t>(f)]; }

// The suffix makes one knob per format: the app open format gives "ads.fill_rate.app_open".
std::string FillKnob(AdFormat f) { return std::string("ads.fill_rate.") + Defaults(f).suffix; }
std::string RevenueKnob(AdFormat f) { return std::string("ads.revenue.") + Defaults(f).suffix; }

// Above the game's canvases and the loading screen (100), below the consent form (1000).
constexpr int kCardSortingOrder = 900;
// Over the game's canvases, under the loading screen.
constexpr int kBannerSortingOrder = 90;
// Positions and sizes on the card are in units of this reference screen: the 900 by 1300 card
// leaves 90 units free on the left and right and 310 above and below.
constexpr Engine::Vector2 kReferenceResolution{1080, 1920};
constexpr Engine::Color kCardColor{1.0f, 0.96f, 0.9f, 1};
constexpr Engine::Color kInkColor{0.25f, 0.13f, 0.06f, 1};
constexpr Engine::Color kCloseColor{0.98f, 0.78f, 0.2f, 1};
constexpr Engine::Color kBannerColor{0.2f, 0.16f, 0.3f, 1};

using SimCardLayout::Label;
using SimCardLayout::Place;

// Shared root for the card and the banner. It is kept across scene loads, so an ad on screen
// outlives a change of scene; the card goes away through Close, and the banner is only switched on
// and off.
Engine::GameObject* Canvas(const char* name, int order, Engine::World& world) {
    Engine::GameObject* root = Engine::UI::CreateCanvas(name, order);
    world.DontDestroyOnLoad(root);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(kReferenceResolution);
    scaler->SetScreenMatchMode(Engine::ScreenMatchMode::Expand);
    return root;
}

}  // namespace

// KnobSpec has no field for a number's default, so the defaults named in the help texts are the
// fallbacks given to GetOr further down. Change both together: the 500 ms latency is in LoadAd,
// the 5 s duration in ShowAd.
void SimAdMediation::DeclareKnobs() {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::AppOpen}) {
        Knobs::Declare({.name = FillKnob(f),
                        .kind = KnobKind::Number,
                        .min = 0,
                        .max = 1,
                        .choices = {},
                        .help = std::string("share of ") + Defaults(f).label +
                                " loads the simulated ad network fills (1 by default; the rest answer no fill)"});
        Knobs::Declare({.name = RevenueKnob(f),
                        .kind = KnobKind::Number,
                        .min = -1,
                        .max = 100,
                        .choices = {},
                        .help = std::string("revenue in US dollars of one ") + Defaults(f).label + " ad (" +
                                Defaults(f).revenueText + " by default)"});
    }
    Knobs::Declare({.name = kLatency,
                    .kind = KnobKind::Number,
                    .min = 0,
                    .max = 600000,
                    .choices = {},
                    .help = "how long an ad load takes on the simulated ad network, in milliseconds (500 by default)"});
    Knobs::Declare({.name = kLoadFailure,
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "every ad load fails with a network error (false by default; loads also fail while "
                            "`network` is false)"});
    Knobs::Declare({.name = kShowFailure,
                    .kind = KnobKind::Boolean,
                    .choices = {},
                    .help = "every full-screen ad fails to display (false by default)"});
    Knobs::Declare({.name = kNeverAnswers,
                    .kind = KnobKind::Choice,
                    .choices = {"none", "load", "show"},
                    .help = "the ad network never answers loads (`load`) or shows (`show`) from then on (`none` by default)"});
    Knobs::Declare({.name = kRewardedWatch,
                    .kind = KnobKind::Choice,
                    .choices = {"full", "early"},
                    .help = "the player watches rewarded videos to the end (`full`, the default) or closes them "
                            "half-way without the reward (`early`)"});
    Knobs::Declare({.name = kDuration,
                    .kind = KnobKind::Number,
                    .min = 1,
                    .max = 120,
                    .choices = {},
                    .help = "seconds a full-screen ad runs before it can be closed (5 by default)"});
    Knobs::Declare({.name = kClose,
                    .kind = KnobKind::Choice,
                    .choices = {"auto", "tap"},
                    .help = "a shown ad closes by itself after its duration (`auto`, the default headless) or waits "
                            "for a tap on `AdCard/Card/CloseButton` (`tap`, the default in the window)"});
    Knobs::Declare({.name = kInit,
                    .kind = KnobKind::Choice,
                    .choices = {"success", "failure"},
                    .help = "how the ad network's initialization ends (`success` by default)"});
}

SimAdMediation::SimAdMediation(Engine::World& world) : _world(world) {
    // Tick runs from this registration; without it no load would ever finish and no countdown
    // would move.
    _world.AddSystem(Engine::SystemPhase::FrameStart, this);
    _pending.reserve(16);
    _due.reserve(16);
}

// The world holds a plain pointer to this object, so it must be taken out before the object goes.
SimAdMediation::~SimAdMediation() { _world.RemoveSystem(this); }

// The delay counts in real time. With a delay of 0 the callback still waits for the next Tick, so
// callers get their answer after their own call has returned. The callback should hold copies,
// since the units and _show may change before it runs.
void SimAdMediation::Later(double delaySeconds, std::function<void()> run) {
    _pending.push_back({Engine::Time::RealtimeSinceStartup() + delaySeconds, std::move(run)});
}

// Callers before the answer wait in one list and share a single start; callers after it get the
// stored result at once, inside the call.
void SimAdMediation::Initialize(std::function<void(bool)> done) {
    if (_initialized) {
        if (done) done(_initSucceeded);
        return;
    }
    if (done) _initWaiters.push_back(std::move(done));
    if (_initStarted) return;
    _initStarted = true;
    _calls.push_back("Initialize");
    Later(0, [this] {
        _initialized = true;
        // The knob is read when the answer comes, so it can still be set after Initialize was
        // called. The result then stays for this object's lifetime.
        _initSucceeded = Knobs::GetOr<std::string>(kInit, "success") == "success";
        // The list is moved out before the calls, so a waiter that calls Initialize again cannot
        // change the list being walked. It gets its answer directly, because _initialized is
        // already true.
        auto waiters = std::move(_initWaiters);
        _initWaiters.clear();
        for (auto& w : waiters) w(_initSucceeded);
    });
}

void SimAdMediation::SetListener(AdFormat format, MediationListener listener) {
    // One listener per format, and a new one replaces the old. It is looked up when an answer is
    // delivered, so one set while a load is running gets that load's result.
    _listeners[static_cast<size_t>(format)] = std::move(listener);
}

void SimAdMediation::LoadAd(AdFormat format, const std::string& adUnitId) {
    _calls.push_back("Load " + adUnitId);
    if (!_initialized) {
        Engine::Debug::LogWarning("ad network: load of " + adUnitId + " before initialization; ignored");
        return;
    }
    // The first load of an id creates its entry. The format is remembered here because ShowAd gets
    // only the id.
    Unit& unit = _units[adUnitId];
    unit.format = format;
    // A unit that is loaded or loading is left alone, and the caller gets no further callback for
    // this request.
    if (unit.ready || unit.loading) return;
    // Leaves before `loading` is set, so the unit is not stuck: once the knob is changed back, the
    // next LoadAd starts normally.
    if (Knobs::GetOr<std::string>(kNeverAnswers, "none") == "load") return;
    unit.loading = true;
    const double latency = Knobs::GetOr<double>(kLatency, 500) / 1000.0;
    // Captures the id and not the Unit, which FinishLoad looks up again when the latency is over.
    Later(latency, [this, adUnitId] { FinishLoad(adUnitId); });
}

void SimAdMediation::FinishLoad(const std::string& adUnitId) {
    auto it = _units.find(adUnitId);
    if (it == _units.end()) return;
    Unit& unit = it->second;
    // Cleared on every outcome and before the listener runs, so a listener that retries from
    // LoadFailed gets a new load started.
    unit.loading = false;
    const AdFormat format = unit.format;
    const MediationListener& listener = Listener(format);
    MediationError error;
    // Network and failure knobs are judged at the end of the load, so a connection lost during the
    // latency fails it too.
    const bool online = CurrentNetworkReachability().Reachability() != NetworkReachability::NotReachable;
    if (!online || Knobs::GetOr<bool>(kLoadFailure, false)) {
        error = {kErrorNetwork, "network error"};
    } else {
        const double fill = Knobs::GetOr<double>(FillKnob(format), 1.0);
        // The roll is at least 0 and below 1. With a fill rate of 0.25 a roll of 0.2 is filled and
        // 0.3 is not; a rate of 1 fills every load and 0 none. Loads that fail on the network draw
        // no number.
        const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(_random);
        if (roll >= fill) error = {kErrorNoFill, "no fill"};
    }
    // Code 0 stands for no error, so an error code equal to 0 would be taken as a filled load.
    if (error.Code != 0) {
        if (listener.LoadFailed) listener.LoadFailed(adUnitId, error);
        return;
    }
    unit.ready = true;
    // Starts from an empty record, so nothing from the unit's previous ad, such as its placement,
    // is carried over.
    unit.info = {};
    unit.info.AdUnitId = adUnitId;
    unit.info.Format = format;
    unit.info.NetworkName = Defaults(format).network;
    unit.info.CreativeId = "sim-" + std::to_string(++_creativeCounter);
    unit.info.CountryCode = "US";
    // The amount is fixed at load time. The show reports this same figure, and a change of the
    // knob counts from the next load.
    unit.info.Revenue = Knobs::GetOr<double>(RevenueKnob(format), Defaults(format).revenue);
    if (listener.Loaded) listener.Loaded(unit.info);
}

bool SimAdMediation::IsAdReady(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.ready;
}

void SimAdMediation::DestroyAd(const std::string& adUnitId) {
    _calls.push_back("Destroy " + adUnitId);
    auto it = _units.find(adUnitId);
    // The entry itself stays, with its format; only the loaded ad is given up.
    if (it != _units.end()) it->second.ready = false;
}

// Ends in one of three ways: silence, a DisplayFailed on a later Tick, or a running card. The
// record passed to the listener is the one stored at load time, completed with this show's
// placement.
void SimAdMediation::ShowAd(const std::string& adUnitId, const std::string& placement) {
    _calls.push_back("Show " + adUnitId + " " + placement);
    auto it = _units.find(adUnitId);
    MediationAdInfo info;
    // An id that was never loaded has no known format, so its failure goes to the interstitial
    // listener.
    AdFormat format = AdFormat::Interstitial;
    if (it != _units.end()) {
        format = it->second.format;
        info = it->second.info;
    }
    info.AdUnitId = adUnitId;
    info.Format = format;
    info.Placement = placement;
    if (Knobs::GetOr<std::string>(kNeverAnswers, "none") == "show") {
        // The ad is used up although no callback follows and no card appears.
        if (it != _units.end()) it->second.ready = false;
        return;
    }
    const bool ready = it != _units.end() && it->second.ready;
    if (!ready || _show.active || Knobs::GetOr<bool>(kShowFailure, false)) {
        // The first matching reason wins: nothing loaded, then another ad on screen, then the
        // failure knob.
        const MediationError error = !ready ? MediationError{kErrorShow, "no ad loaded"}
                                   : _show.active ? MediationError{kErrorShow, "another ad is showing"}
                                                  : MediationError{kErrorShow, "display failed"};
        // Only a failure forced by the knob uses up the ad. One refused because another ad is
        // showing stays ready for a later try.
        if (ready && !_show.active) it->second.ready = false;
        Later(0, [this, info, error] {
            if (const auto& failed = Listener(info.Format).DisplayFailed) failed(info, error);
        });
        return;
    }
    it->second.ready = false;
    // Resets what the previous ad left behind, such as its last shown second.
    _show = {};
    _show.active = true;
    _show.info = info;
    _show.start = Engine::Time::RealtimeSinceStartup();
    // Read once per ad, so changing the knob does not alter a countdown that is already running.
    _show.duration = Knobs::GetOr<double>(kDuration, 5.0);
    BuildCard();
    // A full-screen ad takes the focus from the app, as the ad's own screen does on a phone.
    _world.SendApplicationFocus(false);
    // Display and revenue are reported together, in this order, with a copy of the record because
    // _show may belong to another ad by then.
    Later(0, [this, info] {
        const MediationListener& l = Listener(info.Format);
        if (l.Displayed) l.Displayed(info);
        if (l.RevenuePaid) l.RevenuePaid(info);
    });
}

// For a rewarded video the time decides the reward: with 5 seconds to run, a press after 3 closes
// it without one, and a press after 5 or more closes it with one.
void SimAdMediation::PressClose() {
    if (!_show.active) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    const bool ended = now - _show.start >= _show.duration;
    // An interstitial's close button appears only once its countdown ended.
    if (_show.info.Format != AdFormat::Rewarded && !ended) return;
    Close(ended);
}

void SimAdMediation::Close(bool watchedToEnd) {
    if (!_show.active) return;
    // Copied because a listener may start another ad from its callback, and that overwrites _show.
    const MediationAdInfo info = _show.info;
    // Cleared before the listeners run, so a second Close from inside a callback returns at once
    // and the ad is not reported twice.
    _show.active = false;
    if (Engine::GameObject* card = _card.Get()) _world.Destroy(card);
    _card = nullptr;
    const MediationListener& l = Listener(info.Format);
    // The reward comes before Hidden, so a listener already knows the result when the ad goes
    // away.
    if (watchedToEnd && info.Format == AdFormat::Rewarded && l.Rewarded) l.Rewarded(info);
    if (l.Hidden) l.Hidden(info);
    _world.SendApplicationFocus(true);
}

void SimAdMediation::ShowBanner(const std::string& adUnitId, const std::string& placement) {
    _calls.push_back("ShowBanner " + adUnitId);
    // Built at the first show and reused afterwards; the handle is checked again in case the
    // object is gone.
    if (!_banner.Get()) BuildBanner();
    if (Engine::GameObject* banner = _banner.Get()) banner->SetActive(true);
    const bool wasVisible = _bannerVisible;
    _bannerVisible = true;
    // Repeated calls on a visible banner report nothing, so display and revenue count once for
    // each change from hidden to visible.
    if (wasVisible) return;
    MediationAdInfo info;
    info.AdUnitId = adUnitId;
    info.Format = AdFormat::Banner;
    info.Placement = placement;
    info.NetworkName = Defaults(AdFormat::Banner).network;
    // Banners have no load step, so the revenue is read at the show.
    info.Revenue = Knobs::GetOr<double>(RevenueKnob(AdFormat::Banner), Defaults(AdFormat::Banner).revenue);
    Later(0, [this, info] {
        const MediationListener& l = Listener(AdFormat::Banner);
        if (l.Displayed) l.Displayed(info);
        if (l.RevenuePaid) l.RevenuePaid(info);
    });
}

void SimAdMediation::HideBanner(const std::string& adUnitId) {
    _calls.push_back("HideBanner " + adUnitId);
    if (Engine::GameObject* banner = _banner.Get()) banner->SetActive(false);
    // Makes the next ShowBanner count as a new display with its own revenue.
    _bannerVisible = false;
}

void SimAdMediation::Tick(Engine::SystemPhase) {
    const double now = Engine::Time::RealtimeSinceStartup();
    // Comes before the early return below, since the countdown must move even when nothing is
    // queued.
    if (_show.active) UpdateCard(now);
    if (_pending.empty()) return;
    // Runs what is due in the order it was asked for; what a callback asks for waits a frame.
    _due.clear();
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->due <= now) {
            _due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // Runs from the separate list because a callback may call Later, which appends to _pending and
    // would invalidate an iterator into it.
    for (Pending& p : _due) p.run();
    _due.clear();
}

void SimAdMediation::UpdateCard(double now) {
    const double elapsed = now - _show.start;
    const bool rewarded = _show.info.Format == AdFormat::Rewarded;
    // In `auto` mode the timer closes the ad; in `tap` mode it only brings up the button, and the
    // ad stays until PressClose. The knob is read every frame, so it can be switched while an ad
    // is up.
    if (Knobs::GetOr<std::string>(kClose, "auto") == "auto") {
        const bool early = rewarded && Knobs::GetOr<std::string>(kRewardedWatch, "full") == "early";
        // Half the duration, so a 5 second video closes after 2.5 without its reward. This must be
        // tested before the full duration, or a long frame would turn an early close into a
        // reward.
        if (early && elapsed >= _show.duration / 2) return Close(false);
        if (elapsed >= _show.duration) return Close(true);
    }
    // Rounds up, so 0.8 seconds left still shows 1 and 0 appears only when the time is over. A
    // late frame gives a negative rest, which is held at 0.
    const int left = std::max(0, static_cast<int>(std::ceil(_show.duration - elapsed)));
    // The texts are touched only when the whole second changes, not every frame.
    if (left == _show.shownSeconds) return;
    _show.shownSeconds = left;
    if (Engine::Text* countdown = _countdown.Get())
        countdown->SetText(left > 0 ? std::to_string(left) : "");
    // The end of the countdown: an interstitial's hidden button appears, and a rewarded video's
    // "SKIP" becomes "CLOSE", since closing now gives the reward.
    if (left == 0) {
        if (Engine::GameObject* close = _closeButton.Get()) close->SetActive(true);
        if (Engine::Text* label = _closeLabel.Get()) label->SetText("CLOSE");
        if (Engine::Text* reward = _rewardText.Get(); reward && rewarded) reward->SetText("Reward earned!");
    }
}

// Reads the format, placement and network from _show, so ShowAd must fill that first. The
// countdown, reward text and button are kept in members for UpdateCard to change.
void SimAdMediation::BuildCard() {
    Engine::World::BuildScope scope(_world);
    Engine::GameObject* root = Canvas("AdCard", kCardSortingOrder, _world);
    _card = root;
    // The ad covers the whole screen and takes every touch.
    Engine::GameObject* blocker = Engine::UI::CreateObject("Blocker", root->GetTransform());
    Engine::RectTransform* br = Engine::UI::Rect(blocker);
    br->SetAnchorMin({0, 0});
    br->SetAnchorMax({1, 1});
    br->SetSizeDelta({0, 0});
    auto* dim = blocker->AddComponent<Engine::Image>();
    dim->SetSprite("panel_background");
    dim->SetColor({0.16f, 0.1f, 0.24f, 1});
    dim->SetRaycastTarget(true);

    Engine::GameObject* card = Place("Card", root->GetTransform(), {0, 0}, {900, 1300});
    auto* plate = card->AddComponent<Engine::Image>();
    plate->SetSprite("panel_background");
    plate->SetColor(kCardColor);
    plate->SetRaycastTarget(true);
    Engine::Transform* ct = card->GetTransform();

    const bool rewarded = _show.info.Format == AdFormat::Rewarded;
    const char* kind = _show.info.Format == AdFormat::Rewarded ? "Rewarded video"
                       : _show.info.Format == AdFormat::AppOpen ? "App open ad"
                                                                : "Interstitial";
    // The ad network's own card: its texts are the network's, not the game's text table.
    Label("Title", ct, {0, 520}, {820, 120}, "ADVERTISEMENT", 72, kInkColor);
    Label("Kind", ct, {0, 380}, {820, 100}, kind, 58, kInkColor);
    Label("Placement", ct, {0, 280}, {820, 80}, _show.info.Placement, 44, kInkColor);
    Label("Network", ct, {0, 190}, {820, 70}, "by " + _show.info.NetworkName, 38, kInkColor);
    _countdown = Label("Countdown", ct, {0, -20}, {400, 260}, "", 180, {0.9f, 0.32f, 0.3f, 1});
    _rewardText = Label("Reward", ct, {0, -230}, {820, 90},
                        rewarded ? "Watch to the end to earn the reward" : "", 40, kInkColor);

    Engine::GameObject* close = Place("CloseButton", ct, {0, -440}, {560, 150});
    auto* closePlate = close->AddComponent<Engine::Image>();
    closePlate->SetSprite("button");
    closePlate->SetColor(kCloseColor);
    closePlate->SetRaycastTarget(true);
    auto* button = close->AddComponent<Engine::Button>();
    button->SetTargetGraphic(closePlate);
    // The button only asks; PressClose decides whether the ad may close and whether the reward is
    // due.
    button->OnClick().SubscribeForever([this] { PressClose(); });
    _closeLabel = Label("Label", close->GetTransform(), {0, 0}, {540, 140}, rewarded ? "SKIP" : "CLOSE", 56, kInkColor);
    _closeButton = close;
    // A rewarded video can be skipped (without its reward) at any time; an interstitial closes
    // once its countdown ended.
    close->SetActive(rewarded);
    // No real countdown value is -1, so the call below always writes the first number. It has to
    // come after the labels and the button are stored, because UpdateCard works through them.
    _show.shownSeconds = -1;
    UpdateCard(_show.start);
}

// A strip 60 units high along the bottom edge. Its anchors span the full width, so a width delta
// of 0 means as wide as the canvas.
void SimAdMediation::BuildBanner() {
    Engine::World::BuildScope scope(_world);
    Engine::GameObject* root = Canvas("AdBanner", kBannerSortingOrder, _world);
    _banner = root;
    Engine::GameObject* strip = Engine::UI::CreateObject("Strip", root->GetTransform());
    Engine::RectTransform* r = Engine::UI::Rect(strip);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 0});
    // With the pivot at the bottom, the strip grows upward from the screen edge; a centred pivot
    // would put half of it off screen.
    r->SetPivot({0.5f, 0});
    r->SetSizeDelta({0, 60});
    r->SetAnchoredPosition({0, 0});
    auto* plate = strip->AddComponent<Engine::Image>();
    plate->SetColor(kBannerColor);
    // Neither the strip nor its label takes touches, so the controls under the banner keep
    // working.
    plate->SetRaycastTarget(false);
    auto* text = Engine::UI::CreateObject("Label", strip->GetTransform());
    Engine::RectTransform* tr = Engine::UI::Rect(text);
    tr->SetAnchorMin({0, 0});
    tr->SetAnchorMax({1, 1});
    tr->SetSizeDelta({0, 0});
    auto* label = text->AddComponent<Engine::Text>();
    label->SetText("AD  ·  banner  ·  ToyBarter's partners");
    label->SetFontSize(30);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetColor(Engine::Color::White());
    label->SetRaycastTarget(false);
}

// Belongs to the current world, so callers should ask again after a change of world and not keep
// the reference.
IAdMediation& CurrentAdMediation() { return Engine::World::Current().Module<SimAdMediation>(); }

}  // namespace Platform
