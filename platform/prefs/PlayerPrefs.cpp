/*
 * Forwards static calls for typed preferences to one replaceable store, held in a slot that starts
 * with an in-memory store. Reads check the stored type and fall back to the caller's default.
 * Writes change the store's memory and leave a trace line; nothing is made durable until Save or
 * Flush, whose result is remembered in the slot for later queries.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Trace.h"
#include "platform/prefs/MemoryPrefsStore.h"

namespace Engine {
namespace {

// Holds the backend; Clear() is what Statics calls when a world is torn down.
struct BackendSlot {
    // Not null from the start, and both Clear() and SetBackend() put a memory store where there
    // would be none, so callers use it unchecked.
    std::unique_ptr<IPrefsStore> store = std::make_unique<MemoryPrefsStore>();
    bool lastSaveFailed = false;  // about `store`; a new backend has not failed yet
    void Clear() {
        // Destroys the previous store, which for a file store means a last save and a wait for its
        // writer.
        store = std::make_unique<MemoryPrefsStore>();
        lastSaveFailed = false;
    }
};

Static<BackendSlot>& MakeSlot() {
    // A file store still saves (and may log) when it is destroyed at exit: create the log's
    // sink first so it outlives the slot.
    Debug::SetSink(Debug::SetSink({}));
    static Static<BackendSlot> slot;
    return slot;
}

BackendSlot& Slot() {
    static Static<BackendSlot>& slot = MakeSlot();
    return slot.Get();
}

// A stored value of another type counts as absent: after SetInt("coins", 5), GetFloat("coins",
// 1.5f) returns 1.5, not 5.
template <class T>
T GetAs(std::string_view key, T defaultValue) {
    const PrefsValue* v = Slot().store->Find(key);
    if (!v) return defaultValue;
    const T* typed = std::get_if<T>(v);
    return typed ? *typed : defaultValue;
}

// Records the call, not a change: setting a key to the value it already has is traced too.
void TraceWrite(std::string_view key, const char* op) {
    if (Trace::Enabled()) Trace::Write("prefs", {{"op", op}, {"key", key}});
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Slot().store->Set(key, value);
    TraceWrite(key, "set");
}
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return GetAs(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Slot().store->Set(key, value);
    TraceWrite(key, "set");
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return GetAs(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string value) {
    Slot().store->Set(key, std::move(value));
    TraceWrite(key, "set");
}
// Returns a copy, so the result outlives a later change or removal of the key.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const PrefsValue* v = Slot().store->Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}
// Ignores the type, so it can be true for a key whose GetInt still returns the default.
bool PlayerPrefs::HasKey(std::string_view key) {
    return Slot().store->Find(key) != nullptr;
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Slot().store->Delete(key);
    TraceWrite(key, "delete");
}
void PlayerPrefs::DeleteAll() {
    Slot().store->DeleteAll();
    TraceWrite("", "delete_all");
}
bool PlayerPrefs::Save() {
    BackendSlot& slot = Slot();
    // With a background store this is the outcome of an earlier write; Flush() waits for the
    // newest one.
    slot.lastSaveFailed = !slot.store->Save();
    return !slot.lastSaveFailed;
}
bool PlayerPrefs::Flush() {
    BackendSlot& slot = Slot();
    slot.lastSaveFailed = !slot.store->Flush();
    return !slot.lastSaveFailed;
}
bool PlayerPrefs::SavesFailing() {
    return Slot().lastSaveFailed;
}

void PlayerPrefs::SetBackend(std::unique_ptr<IPrefsStore> backend) {
    BackendSlot& slot = Slot();
    // Values are not carried over, and references obtained from Backend() end with the old store.
    slot.store = backend ? std::move(backend) : std::make_unique<MemoryPrefsStore>();
    slot.lastSaveFailed = false;
}
IPrefsStore& PlayerPrefs::Backend() {
    return *Slot().store;
}

}  // namespace Engine
