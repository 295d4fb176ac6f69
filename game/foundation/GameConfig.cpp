/*
 * Builds the configuration in two passes over the same text. The JSON utility fills the fields
 * first; CheckTunables then parses the text again, because a filled field cannot show whether its
 * key was absent or had the wrong type. Only the bot and hand sections get this second check. Load
 * and FromJson differ in where the text comes from, and both log a failure and still return a
 * configuration.
 */
#include "game/foundation/GameConfig.h"

#include <sstream>

#include "game/foundation/ContentAssets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonUtility.h"

namespace Game {

int32_t TryToysSettings::GetRandomClickNum() const {
    // With the defaults 15 and 25 the draw is 15 to 24.
    return Engine::Random::Range(MinNumClicksBeforeReward, MaxNumClicksBeforeReward);
}

namespace {

// One checked tuning value: its key inside its section, the member and the range it must keep.
template <class Section, class T>
struct Tunable {
    const char* name;
    // A pointer to member lets one check reach the same field in both the loaded section and the
    // defaults.
    T Section::*member;
    T min;
    T max;
};

// Streams print floats with six significant digits by default, so a limit of 1e9 appears in the
// log as 1e+09.
template <class T>
std::string Show(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Resets every value of `section` that `json` (the section's object in the asset, or null when
// the asset has none) lacks, or carries as something other than a number inside its range.
template <class Section, class... T>
void CheckSection(const char* sectionName, const Engine::OrderedJson* json, Section& section,
                  const Tunable<Section, T>&... tunables) {
    // The member initialisers in the header are the only source of the fallback values.
    const Section defaults{};
    // A section that is absent or not an object is reset whole, with one warning instead of one
    // per value.
    if (!json || !json->is_object()) {
        Engine::Debug::LogWarning(std::string("GameConfig: no ") + sectionName +
                                  " in the asset; using the built-in values");
        section = defaults;
        return;
    }
    // Each value is judged alone, so a bad one does not cost its neighbours their loaded values. A
    // missing key is a warning; a wrong one is an error.
    auto check = [&](const auto& tunable) {
        const std::string where = std::string("GameConfig: ") + sectionName + "." + tunable.name;
        auto& value = section.*(tunable.member);
        const auto fallback = defaults.*(tunable.member);
        const auto it = json->find(tunable.name);
        if (it == json->end()) {
            Engine::Debug::LogWarning(where + " is missing; using " + Show(fallback));
            value = fallback;
        } else if (!it->is_number()) {
            Engine::Debug::LogError(where + " is not a number; using " + Show(fallback));
            value = fallback;
        } else if (const double read = it->template get<double>();
                   !(read >= static_cast<double>(tunable.min) && read <= static_cast<double>(tunable.max))) {
            // Both ends of the range are allowed, and a value that passes stays as the first pass
            // left it. HandCarryDuration 0 lies below 0.01, so it goes back to 0.25.
            Engine::Debug::LogError(where + " = " + it->dump() + " is outside " + Show(tunable.min) + " to " +
                                    Show(tunable.max) + "; using " + Show(fallback));
            value = fallback;
        }
    };
    (check(tunables), ...);
}

// The returned pointer points into doc, so doc must outlive its use.
const Engine::OrderedJson* Member(const Engine::OrderedJson& doc, const char* key) {
    if (!doc.is_object()) return nullptr;
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

}  // namespace

void GameConfig::CheckTunables(std::string_view text) {
    const auto doc = Engine::ParseBoundedJson<Engine::OrderedJson>(text);
    using B = Game::BotSettings;
    CheckSection<B>("BotSettings", Member(doc, "BotSettings"), BotSettings,
                    Tunable<B, float>{"DelayBeforePlaceItem", &B::DelayBeforePlaceItem, 0.0f, 2.0f},
                    Tunable<B, float>{"MinOpeningDelay", &B::MinOpeningDelay, 0.0f, 2.0f},
                    Tunable<B, float>{"MaxAnswerDelay", &B::MaxAnswerDelay, 0.0f, 10.0f},
                    Tunable<B, float>{"TutorialPlaceDelay", &B::TutorialPlaceDelay, 0.0f, 10.0f},
                    Tunable<B, float>{"TutorialPriceLimit", &B::TutorialPriceLimit, 0.0f, 1e9f},
                    Tunable<B, float>{"MinPlusPriceLimit", &B::MinPlusPriceLimit, 0.0f, 1e9f},
                    Tunable<B, int32_t>{"MinRandomPrice", &B::MinRandomPrice, 1, 1000000},
                    Tunable<B, int32_t>{"MaxRandomPrice", &B::MaxRandomPrice, 1, 1000000},
                    Tunable<B, float>{"HandCarryDuration", &B::HandCarryDuration, 0.01f, 5.0f});
    // Each bound can be in range while the pair is crossed. A minimum of 500 with no maximum in
    // the asset gives 500 and 199, so both return to their defaults, 10 and 199. Equal bounds
    // pass. This must follow CheckSection, which may itself change either bound.
    if (BotSettings.MinRandomPrice > BotSettings.MaxRandomPrice) {
        const B defaults{};
        Engine::Debug::LogError("GameConfig: BotSettings.MinRandomPrice " + Show(BotSettings.MinRandomPrice) +
                                " is above MaxRandomPrice " + Show(BotSettings.MaxRandomPrice) + "; using " +
                                Show(defaults.MinRandomPrice) + " to " + Show(defaults.MaxRandomPrice));
        BotSettings.MinRandomPrice = defaults.MinRandomPrice;
        BotSettings.MaxRandomPrice = defaults.MaxRandomPrice;
    }
    using H = Game::HandSettings;
    CheckSection<H>("HandSettings", Member(doc, "HandSettings"), HandSettings,
                    Tunable<H, float>{"PressJumpDuration", &H::PressJumpDuration, 0.0f, 5.0f},
                    Tunable<H, float>{"ButtonPressTime", &H::ButtonPressTime, 0.0f, 5.0f},
                    Tunable<H, float>{"PressHoldDuration", &H::PressHoldDuration, 0.0f, 5.0f},
                    Tunable<H, float>{"ReturnDuration", &H::ReturnDuration, 0.0f, 5.0f},
                    Tunable<H, float>{"CarryOffsetRange", &H::CarryOffsetRange, 0.0f, 2.0f});
}

GameConfig GameConfig::FromJson(std::string_view text) {
    GameConfig config;
    std::string error;
    if (!Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("GameConfig: " + error + "; using the default configuration");
        return config;
    }
    // The check must come after the fill, which would otherwise overwrite the values it had reset.
    config.CheckTunables(text);
    return config;
}

GameConfig GameConfig::Load(std::string_view assetName) {
    std::string text, error;
    // Missing and Invalid are treated alike here; only the logged reason differs.
    if (ContentAssets::ReadText(assetName, text, &error) != ContentAssets::ReadResult::Loaded) {
        Engine::Debug::LogError("GameConfig: " + error + "; using the default configuration");
        return GameConfig{};
    }
    GameConfig config;
    if (!Engine::JsonUtility::TryFromJson(text, config, &error)) {
        Engine::Debug::LogError("GameConfig: asset '" + std::string(assetName) + "': " + error +
                                "; using the default configuration");
        // A fresh object is returned, so nothing a failed parse may have written into config gets
        // out.
        return GameConfig{};
    }
    config.CheckTunables(text);
    return config;
}

}  // namespace Game
