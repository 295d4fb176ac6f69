#pragma once

namespace OrvixSDK {

// Registers the installer of every SDK module linked into this program. The app calls it once
// when it loads, before the first scene's objects start (tests call it for a fresh world).
void ConfigureModules();

}  // namespace OrvixSDK
