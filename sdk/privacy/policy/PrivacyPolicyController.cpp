/*
 * Runs the privacy popup from first display to acceptance. Setup must hand over the scene objects
 * before Start, which resolves the services, fills both windows and hides them; UpdateLayout then
 * picks the one that fits and runs again on each screen change. Show moves the button handlers
 * along with the visible window, so only that window reacts. Accepting goes through the privacy
 * service, and OnDestroy drops the callbacks that point back here.
 */
#include "sdk/privacy/policy/PrivacyPolicyController.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sdk/core/DeviceServices.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/policy/IPrivacyPolicyService.h"
#include "sdk/privacy/policy/PrivacyPolicySettings.h"
#include "sdk/privacy/policy/PrivacyWindowView.h"

namespace OrvixSDK::Module::PrivacyPolicy {

namespace {
// The text of the SDK's localization for this key, or the given text when it has none.
std::string Localized(const std::shared_ptr<LocalizationManager>& l, const std::string& key, const std::string& text) {
    if (!l) return text;
    std::string found = l->Get(key);
    // A result equal to the key counts as no translation.
    return found == key ? text : found;
}
}  // namespace

void PrivacyPolicyController::Setup(Engine::RectTransform* safeArea, Engine::CanvasScaler* scaler,
                                    PrivacyWindowView* portrait, PrivacyWindowView* landscape,
                                    std::string defaultIcon) {
    _safeArea = safeArea;
    _canvasScaler = scaler;
    _portraitWindow = portrait;
    _landscapeWindow = landscape;
    _defaultIcon = std::move(defaultIcon);
}

void PrivacyPolicyController::Start() {
    IServiceLocator& locator = Orvix::ServiceLocator();
    _service = locator.Resolve<IPrivacyPolicyService>();
    // Texts registered with the locator win over those in the settings asset; with neither, _texts
    // keeps its defaults.
    if (auto texts = locator.Resolve<PrivacyPolicyTexts>())
        _texts = *texts;
    else if (auto settings = SettingsAssets::Get<PrivacyPolicySettings>(); settings->_texts)
        _texts = *settings->_texts;
    _orientation = locator.Resolve<IScreenOrientationService>();
    _screen = locator.Resolve<ScreenUtility>();
    // UpdateLayout and the scaler below need a screen object, so one is made when none is
    // registered.
    if (!_screen) _screen = std::make_shared<ScreenUtility>();
    if (auto* scaler = _canvasScaler.Get()) {
        scaler->SetUiScaleMode(Engine::ScaleMode::ConstantPixelSize);
        scaler->SetScaleFactor(_screen->ScaleFactor());
    }
    // The subscriptions capture this and are kept in _screenEvents, so that OnDestroy can end
    // them.
    if (_orientation) {
        _screenEvents.push_back(_orientation->OnOrientationChanged().Subscribe([this](ScreenOrientation) { UpdateLayout(); }));
        _screenEvents.push_back(_orientation->OnSizeChanged().Subscribe([this](int, int) { UpdateLayout(); }));
    }

    auto l = locator.Resolve<LocalizationManager>();
    const std::string header = Localized(l, "Orvix.Privacy.Header", _texts.Header);
    // Kept as a reference into _texts: the trace below tells the descriptions apart by address,
    // and a copy would match none of them.
    const std::string& description = ChooseDescription();
    const std::string privacy = Localized(l, "Orvix.Privacy.PrivacyPolicyLink", _texts.PrivacyPolicyLinkText);
    const std::string terms = Localized(l, "Orvix.Privacy.TermsOfUseLink", _texts.TermsOfUseLinkText);
    const std::string accept = Localized(l, "Orvix.Privacy.Accept", _texts.AcceptButton);
    const std::string appIcon = SettingsAssets::Get<CoreSettings>()->AppIcon;
    // The icon from the core settings wins; the one given to Setup is used when that is empty.
    const std::string& icon = appIcon.empty() ? _defaultIcon : appIcon;
    for (PrivacyWindowView* w : {_portraitWindow.Get(), _landscapeWindow.Get()}) {
        if (!w) continue;
        w->SetTexts(header, Localized(l, "Orvix.Privacy.Description", description), privacy, terms, accept);
        w->SetIcon(icon);
        // Both start hidden. _shownWindow is still null here, so the UpdateLayout call below sees
        // a change and shows one.
        w->GetGameObject()->SetActive(false);
    }
    UpdateLayout();

    if (Engine::Trace::Enabled()) {
        const char* kind = &description == &_texts.DefaultDescription ? "default"
                           : &description == &_texts.TcfDescription   ? "tcf"
                                                                       : "default_to_tcf";
        PrivacyWindowView* shown = _shownWindow.Get();
        Engine::Trace::Write("privacy", {{"event", "shown"},
                                         {"description", kind},
                                         {"window", shown && shown->IsLandscape() ? "landscape" : "portrait"}});
    }
}

// Picks the text by what the user still has to accept. When TCF consent is needed, a user who
// already accepted the plain policy gets the text for moving to TCF, others the full TCF text;
// otherwise, or without a service, it is the default.
const std::string& PrivacyPolicyController::ChooseDescription() const {
    if (_service && _service->IsTcfGdprNeeded())
        return _service->IsGdprAccepted() ? _texts.DefaultToTcfDescription : _texts.TcfDescription;
    return _texts.DefaultDescription;
}

void PrivacyPolicyController::UpdateLayout() {
    Engine::RectTransform* safe = _safeArea.Get();
    // Public and so callable before Start, when there is no screen object yet; it then does
    // nothing.
    if (!safe || !_screen) return;
    const float w = static_cast<float>(_screen->Width()), h = static_cast<float>(_screen->Height());
    const ScreenInsets i = _screen->SystemBarInsets();
    // Anchors are fractions of the screen: with a width of 1000 and side insets of 50 pixels they
    // run from 0.05 to 0.95.
    safe->SetAnchorMin({std::abs(i.left / w), std::abs(i.bottom / h)});
    safe->SetAnchorMax({std::abs(1 - i.right / w), std::abs(1 - i.top / h)});
    // With no extra size and no offset the rectangle fills exactly the space between its anchors.
    safe->SetSizeDelta({0, 0});
    safe->SetAnchoredPosition({0, 0});

    const float scale = _screen->ScaleFactor();
    if (auto* scaler = _canvasScaler.Get()) scaler->SetScaleFactor(scale);
    const Engine::Rect area = _screen->SafeArea();
    // Pixels divided by the scale give UI units, so the choice follows the usable width and not
    // the orientation: 1080 pixels at scale 3 are 360 units, below 481, hence portrait; 1920 are
    // 640, hence landscape.
    const float unitsWide = area.width / scale, unitsHigh = area.height / scale;
    PrivacyWindowView* wanted = unitsWide >= static_cast<float>(_landscapeStartWidth) ? _landscapeWindow.Get()
                                                                                        : _portraitWindow.Get();
    // Skipped when the window stays the same, so handlers are not rewired on every screen change;
    // the resize below still runs, as the area may have changed.
    if (wanted != _shownWindow.Get()) Show(wanted);
    if (PrivacyWindowView* shown = _shownWindow.Get()) shown->Resize(unitsWide, unitsHigh);
}

// Swaps the visible window. The old one loses its handlers before it is hidden, and a null window
// leaves nothing shown.
void PrivacyPolicyController::Show(PrivacyWindowView* window) {
    if (PrivacyWindowView* old = _shownWindow.Get()) {
        old->RemoveHandlers();
        old->GetGameObject()->SetActive(false);
    }
    _shownWindow = window;
    if (!window) return;
    // The shown window is the first child named "Window", so scripts reach its buttons by one path.
    window->GetTransform()->SetAsFirstSibling();
    window->GetGameObject()->SetActive(true);
    // The handlers capture this, so they must be removed before the controller goes away;
    // OnDestroy does that.
    window->AddHandlers([this] { OnAccept(); },
                        [this] {
                            if (_service) _service->OpenPrivacyPolicyLink();
                        },
                        [this] {
                            if (_service) _service->OpenTermsOfUseLink();
                        });
}

void PrivacyPolicyController::OnAccept() {
    if (!_service) {
        Orvix::Logger().LogError("[PrivacyPolicy] Continue pressed without a privacy service");
        return;
    }
    // Read once before accepting, so the branch and the trace agree even if accepting changes the
    // answer.
    const bool tcf = _service->IsTcfGdprNeeded();
    if (tcf) _service->AcceptTcfPrivacyPolicy();
    // Plain acceptance is recorded in both cases; with TCF it comes second.
    _service->AcceptPrivacyPolicy();
    if (Engine::Trace::Enabled()) Engine::Trace::Write("privacy", {{"event", "accepted"}, {"tcf", tcf}});
}

void PrivacyPolicyController::OnDestroy() {
    _screenEvents.clear();
    // Only the shown window has handlers, since Show removes them from the one it replaces.
    if (PrivacyWindowView* shown = _shownWindow.Get()) shown->RemoveHandlers();
}

}  // namespace OrvixSDK::Module::PrivacyPolicy
