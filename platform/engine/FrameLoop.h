#pragma once

// The order of one frame, as World::Step(dt) runs it.
//
//  1. Time advances: the unscaled step is dt clamped to Time::MaximumDeltaTime(); the scaled
//     step is that times the time scale; real time advances by dt.
//  2. FrameStart systems: the input backend publishes this frame's pointer state, so that
//     "pressed this frame" reads the same in every physics step and Update of the frame.
//  3. Start for every component that became live since the last frame.
//  4. Fixed steps, as many as the accumulator of scaled time allows (none while the time
//     scale is 0). Each: FixedUpdate, the physics step with its trigger and contact hooks,
//     then routines waiting for NextFixedStep.
//  5. Input systems: pointer down/up/click hooks on colliders and interface elements.
//  6. Start for components that became live during the fixed steps or input.
//  7. Update.
//  8. Routines waiting for the next frame, for seconds of game or real time, or for a
//     condition. A wait begun in a frame is never over before the next frame.
//  9. Tweens.
// 10. LateUpdate.
// 11. Draw systems.
// 12. End of frame: objects and components passed to Destroy go (OnDisable, then OnDestroy).
//
// A component enabled during a frame gets its Start at the beginning of the next one and its
// first Update there; a component disabled during a pass is skipped for the rest of it.

#include "platform/engine/World.h"
