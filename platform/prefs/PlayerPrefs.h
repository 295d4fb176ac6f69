#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/IPrefsStore.h"

namespace Engine {

// The engine's key-value preferences. Values live in the current backend (a
// MemoryPrefsStore until SetBackend installs another, e.g. a FilePrefsStore at start-up);
// Save() makes them durable. Reading a key stored with another type gives the default.
// Tearing down the world puts a fresh in-memory backend back, so tests start clean.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Returns false when the backend could not save (it logs why and keeps the values).
    static bool Save();
    // Saves and waits until the values are on disk (a background writer has finished); the
    // app calls it when it quits, pauses or loses the focus.
    static bool Flush();
    // True while the latest Save() failed: the player's progress is only in memory.
    static bool SavesFailing();

    // Replaces the backend (the old one is destroyed); null installs a fresh in-memory store.
    static void SetBackend(std::unique_ptr<IPrefsStore> backend);
    static IPrefsStore& Backend();
};

}  // namespace Engine
