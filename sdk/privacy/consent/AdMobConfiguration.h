#pragma once

namespace OrvixSDK::Module::AdMob {

struct AdMobConfiguration {
    // Binds the consent manager (a lazily created singleton) and its settings into the SDK's
    // service locator. Runs at application load.
    static void Configure();
};

}  // namespace OrvixSDK::Module::AdMob
