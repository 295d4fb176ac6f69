#pragma once

namespace Game {

// The game's switches in the preference store. Every read goes to the store; every write
// stores 1 or 0 and flushes the store at once. A stored value reads true when greater than 0.
class GameSettingsManager {
public:
    static bool IsEulaSigned();  // "IsEulaSigned", false when missing
    static void SetIsEulaSigned(bool value);
    static bool IsVibroEnabled();  // "IsVibroEnabled", true when missing
    static void SetIsVibroEnabled(bool value);
    static bool IsSoundEnabled();  // "IsSoundEnabled", true when missing
    static void SetIsSoundEnabled(bool value);  // also applies it, see below
    // Everything the game sounds goes through the listener: sound off is volume 0.
    static void ApplySoundSetting();
};

}  // namespace Game
