#pragma once

namespace Platform {

// The simulated player's answer to the SDK's privacy popup. Off by default, so a real run shows
// the popup at the first launch; tests and scripted runs that start from a fresh data folder
// and are about something else switch it on to go straight to the game.
struct PrivacyKnobs {
    static void DeclareKnobs();
    // "privacy.pre_accepted": the popup counts as accepted as soon as it would show.
    static bool PreAccepted();
};

}  // namespace Platform
