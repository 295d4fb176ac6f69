#pragma once

namespace OrvixSDK::Module::AdMob {

// The consent manager's entry in the SDK's module list.
struct AdMobConfiguration {
    // Binds the consent manager (a lazily created singleton) and its settings into the SDK's
    // service locator. Runs at application load.
    static void Configure();
};

}  // namespace OrvixSDK::Module::AdMob
