// The stored profile record: whatever text "profile.data" holds, loading gives a record (or a
// fresh one, the text kept aside), and the record's JSON parses back to the same record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/foundation/PlayerData.h"
#include "platform/prefs/PlayerPrefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(FuzzSupport::AsText(data, size));
    // A fresh in-memory store each time: recovering writes the unreadable text into it.
    Engine::PlayerPrefs::SetBackend(nullptr);

    Game::PlayerData parsed;
    const bool parses = Game::PlayerData::TryParse(text, parsed);

    Game::PlayerData loaded;
    const auto outcome = Game::PlayerData::LoadOrRecover(text, loaded);
    using Outcome = Game::PlayerData::LoadOutcome;
    if (outcome == Outcome::Loaded) {
        FuzzSupport::Require(parses, "loaded a text that does not parse", text);
        FuzzSupport::Require(loaded.ToJson() == parsed.ToJson(), "loading and parsing disagree", text);
    } else if (outcome == Outcome::Recovered) {
        FuzzSupport::Require(!parses, "kept aside a text that parses", text);
        FuzzSupport::Require(Engine::PlayerPrefs::GetString(Game::PlayerData::kUnreadableBackupKey) == text,
                             "the unreadable profile was not kept", text);
    }

    const std::string json = loaded.ToJson();
    Game::PlayerData again;
    FuzzSupport::Require(Game::PlayerData::TryParse(json, again), "the record's own JSON does not parse", json);
    FuzzSupport::Require(again.ToJson() == json, "the record changed on a round trip", json);
    return 0;
}
