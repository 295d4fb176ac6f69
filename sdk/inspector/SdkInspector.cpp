/*
 * Builds a two-column text overlay from what the SDK's services report about themselves. The
 * installer puts the component on a persistent object; its Update watches F1 and, while the
 * overlay is shown, rebuilds both texts once the refresh time has passed. DescribeState puts the
 * columns together from functions that append to the string they are given and that skip a part or
 * write a short note when a service is missing. It needs no canvas, so the texts can be had
 * without showing the overlay.
 */
#include "sdk/inspector/SdkInspector.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/input/Keyboard.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/IAdvertisingInspectorInfo.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/IRemoteConfig.h"
#include "sdk/core/InitObserver.h"
#include "sdk/core/Orvix.h"
#include "sdk/privacy/gpp/TcfEuV2.h"

namespace OrvixSDK {

namespace {
constexpr int kSortingOrder = 32000;  // above everything, the privacy popup included
constexpr size_t kMaxLine = 110;

// Appends one line cut to the column's limit: a text of 200 bytes keeps its first 107 and gets
// three dots, which makes 110. The line end comes on top of that.
void Line(std::string& out, std::string_view text) {
    if (text.size() > kMaxLine) {
        out.append(text.substr(0, kMaxLine - 3));
        out.append("...");
    } else {
        out.append(text);
    }
    out.push_back('\n');
}

std::string Yes(bool v) { return v ? "yes" : "no"; }

void DescribeModules(std::string& out) {
    IServiceLocator& locator = Orvix::ServiceLocator();
    Line(out, "MODULES  (SDK initialized: " + Yes(Orvix::IsInitialized()) + ")");
    // The start-up times are read from the concrete class, so with another implementation of the
    // interface this part is left out.
    auto observer = std::dynamic_pointer_cast<InitObserver>(locator.Resolve<IInitObserver>());
    if (observer) {
        for (const auto& [type, info] : observer->Info().ModuleInfos()) {
            // A module without a name is listed under its type's name. Names are padded to 16 and
            // times to 6 characters, which keeps the columns aligned: 1.5 prints as "  1.50".
            std::string text = fmt::format("  {:<16} {:6.2f} s", info.Name.empty() ? std::string(ModuleTypeName(type)) : info.Name,
                                           info.InitTime);
            if (info.UserDependentTime() > 0) text += fmt::format("  (waiting for the user {:.2f} s)", info.UserDependentTime());
            Line(out, text);
        }
        Line(out, fmt::format("  whole start-up  {:6.2f} s", observer->Info().InitTime()));
    }
    Line(out, "");
    Line(out, "ANALYTICS SERVICES");
    for (const auto& service : locator.ResolveAll<Module::Analytics::IAnalytics>()) {
        // The counters belong to the abstract base, so a service that does not derive from it is
        // not listed.
        auto* base = dynamic_cast<Module::Analytics::AbstractAnalyticsService*>(service.get());
        if (!base) continue;
        Line(out, fmt::format("  {:<14} {:<8} sent {:<5} cached {:<4} dropped {}", base->ServiceName(),
                              InitializationStatusName(base->Status()), base->SentEventsCount(),
                              base->CachedEventsCount(), base->DroppedEventsCount()));
    }
}

void DescribeConsent(std::string& out) {
    Line(out, "CONSENT");
    if (auto consent = Orvix::ServiceLocator().Resolve<IConsentManager>())
        Line(out, "  consent required: " + Yes(consent->IsUserConsentRequired()) +
                      "   choice open to change: " + Yes(consent->IsUserConsentMutable()));
    else
        Line(out, "  no consent manager");
    // A missing key reads as 0 and is shown as "no", just like a stored 0.
    const int applies = Engine::PlayerPrefs::GetInt("IABTCF_gdprApplies", 0);
    const std::string tc = Engine::PlayerPrefs::GetString("IABTCF_TCString");
    Line(out, "  GDPR applies: " + Yes(applies == 1));
    if (tc.empty()) {
        Line(out, "  TCF string: none");
    } else {
        std::vector<bool> purposes;
        std::string why;
        if (Gpp::Encoder::TcfEuV2::TryGetPurposeConsents(tc, purposes, &why)) {
            std::string consented;
            // Purposes are numbered from 1 while the vector starts at 0: true, false, true is
            // printed as "1 3".
            for (size_t i = 0; i < purposes.size(); ++i)
                if (purposes[i]) consented += (consented.empty() ? "" : " ") + std::to_string(i + 1);
            Line(out, "  TCF purposes consented: " + (consented.empty() ? std::string("none") : consented));
        } else {
            Line(out, "  TCF string does not decode: " + why);
        }
    }
    const std::string ac = Engine::PlayerPrefs::GetString("IABTCF_AddtlConsent");
    Line(out, "  additional consent: " + (ac.empty() ? std::string("none") : ac));
}

void DescribeRemote(std::string& out) {
    Line(out, "REMOTE CONFIGURATION");
    auto remote = Orvix::ServiceLocator().ResolveInterface<Module::RemoteConfig::IRemoteConfig>();
    if (!remote) {
        Line(out, "  not in this build");
        return;
    }
    Line(out, "  status: " + std::string(Module::RemoteConfig::RemoteConfigStatusName(remote->Status())));
    const auto values = remote->GetAllKeyValues();
    // Groups are gathered during the same pass but printed after the plain values.
    std::string groups;
    int shown = 0;
    for (const auto& [key, value] : values) {
        // The prefix is 11 characters long, so "AbTestGroupShop" is listed as "Shop". Such a key
        // also starts with "AbTest", and the next line keeps it out of the plain values.
        if (key.starts_with("AbTestGroup")) groups += "  A/B " + key.substr(11) + ": " + value.StringValue() + "\n";
        if (key.starts_with("AbTest")) continue;
        // The counter goes on past ten although nothing more is printed, which gives the remainder
        // below: 14 values print ten lines and then "and 4 more".
        if (shown++ < 10) Line(out, "  " + key + " = " + value.StringValue());
    }
    if (shown > 10) Line(out, fmt::format("  ... and {} more", shown - 10));
    // The groups already carry their line ends, so they are appended directly and are not
    // shortened.
    out += groups.empty() ? "  no A/B groups\n" : groups;
}

void DescribeAds(std::string& out) {
    Line(out, "ADVERTISING");
    if (auto ads = Orvix::ServiceLocator().ResolveInterface<IAdvertisingInspectorInfo>())
        ads->DescribeForInspector(out);
    else
        Line(out, "  not in this build");
}

void DescribeEvents(std::string& out) {
    Line(out, "LAST EVENTS  (after filters and global parameters, newest first)");
    auto last = Orvix::ServiceLocator().Resolve<Module::Analytics::AnalyticsLastEvents>();
    if (!last || last->Count() == 0) {
        Line(out, "  none yet");
        return;
    }
    last->ForEach({}, 30, [&](const Module::Analytics::AnalyticsLastEvents::Entry& e) {
        // An empty parameter object is left blank instead of being printed as braces.
        Line(out, fmt::format("  {:<13} {} {}", e.Service, e.Event, e.Parameters == "{}" ? "" : e.Parameters));
    });
}
}  // namespace

void SdkInspector::DescribeState(std::string& left, std::string& right) {
    // Refresh passes the same two strings again and again, so the old text has to go before the
    // functions append.
    left.clear();
    right.clear();
    Line(left, "ORVIX SDK INSPECTOR   (F1 closes)");
    Line(left, "");
    DescribeModules(left);
    Line(left, "");
    DescribeConsent(left);
    Line(left, "");
    DescribeRemote(left);
    Line(left, "");
    DescribeAds(left);
    DescribeEvents(right);
}

void SdkInspector::Update() {
    if (Engine::Keyboard::GetKeyDown(Engine::KeyCode::F1)) Toggle();
    // If F1 has just opened the overlay, SetShown has already refreshed it and moved _nextRefresh
    // ahead, so this returns and the work is not done twice in one frame.
    if (!_shown || Engine::Time::RealtimeSinceStartup() < _nextRefresh) return;
    Refresh();
}

void SdkInspector::SetShown(bool shown) {
    // Repeating the current state does nothing, so no extra refresh or trace entry comes from it.
    if (shown == _shown) return;
    _shown = shown;
    // The interface is built when there is no canvas yet; later shows switch the existing one back
    // on.
    if (shown && !_canvas) Build();
    if (Engine::GameObject* canvas = _canvas.Get()) canvas->SetActive(shown);
    if (shown) Refresh();
    if (Engine::Trace::Enabled()) Engine::Trace::Write("inspector", {{"event", shown ? "shown" : "hidden"}});
}

void SdkInspector::Build() {
    Engine::GameObject* root = Engine::UI::CreateCanvas("SdkInspector", kSortingOrder);
    // The canvas is a separate object from the host, so it needs its own protection from scene
    // changes.
    GetGameObject()->GetWorld().DontDestroyOnLoad(root);
    _canvas = root;
    // Anchors from 0 to 1 with zero offsets stretch the plate over the whole canvas.
    Engine::RectTransform* plate = Engine::UI::Rect(Engine::UI::CreateObject("Plate", root->GetTransform()));
    plate->SetAnchorMin({0, 0});
    plate->SetAnchorMax({1, 1});
    plate->SetOffsetMin({0, 0});
    plate->SetOffsetMax({0, 0});
    auto* shade = plate->GetGameObject()->AddComponent<Engine::Image>();
    shade->SetColor({0.05f, 0.06f, 0.09f, 0.86f});
    // The plate and the texts take no part in raycasts, so the game below keeps receiving its
    // input.
    shade->SetRaycastTarget(false);
    // Makes one text column over a fraction of the width, inset by 8 units at each edge. With the
    // split at 0.5 the two columns are therefore 16 units apart.
    auto column = [&](const char* name, float from, float to) {
        Engine::RectTransform* r = Engine::UI::Rect(Engine::UI::CreateObject(name, plate));
        r->SetAnchorMin({from, 0});
        r->SetAnchorMax({to, 1});
        r->SetOffsetMin({8, 8});
        r->SetOffsetMax({-8, -8});
        auto* t = r->GetGameObject()->AddComponent<Engine::Text>();
        t->SetFontSize(11);
        t->SetColor({0.85f, 0.95f, 0.85f, 1});
        t->SetAlignment(Engine::TextAnchor::UpperLeft);
        t->SetRaycastTarget(false);
        return t;
    };
    _left = column("Modules", 0, 0.5f);
    _right = column("Events", 0.5f, 1);
}

void SdkInspector::Refresh() {
    // The next time counts from now and not from the last due time, so a long frame is not
    // followed by a burst of refreshes.
    _nextRefresh = Engine::Time::RealtimeSinceStartup() + RefreshSeconds;
    DescribeState(_leftText, _rightText);
    if (Engine::Text* t = _left.Get()) t->SetText(_leftText);
    if (Engine::Text* t = _right.Get()) t->SetText(_rightText);
}

void SdkInspectorInstaller::Install() {
    Engine::World* world = Engine::World::CurrentOrNull();
    // Without a world there is nothing to hold the object, and the SDK goes on without an
    // inspector.
    if (!world) return;
    Engine::GameObject* go = world->CreateGameObject("SdkInspectorHost");
    world->DontDestroyOnLoad(go);
    go->AddComponent<SdkInspector>();
}

void SdkInspectorConfiguration::Configure() {
    // This only registers the installer; the object appears when the locator runs it.
    Orvix::ServiceLocator().AddInstaller(std::make_shared<SdkInspectorInstaller>());
}

}  // namespace OrvixSDK
