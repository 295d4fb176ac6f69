#pragma once

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace Game {

// An invisible wall on a trigger volume that pushes one trader's toys back towards that
// trader's side: on every physics step, each toy of the matching owner staying inside gets
// WorldDirection x ForceToAdd on its rigid body, applied with ForceMode. Everything else inside
// is left alone.
class WallForceZone : public Engine::Component {
public:
    float ForceToAdd() const { return _forceToAdd; }
    void SetForceToAdd(float force) { _forceToAdd = force; }
    Engine::ForceMode ForceMode() const { return _forceMode; }
    void SetForceMode(Engine::ForceMode mode) { _forceMode = mode; }
    // true: pushes the player's toys; false: the bot's.
    bool IsWallPlayer() const { return _isWallPlayer; }
    void SetIsWallPlayer(bool value) { _isWallPlayer = value; }
    Engine::Vector3 WorldDirection() const { return _worldDirection; }
    void SetWorldDirection(Engine::Vector3 direction) { _worldDirection = direction; }

protected:
    void OnTriggerStay(Engine::Collider& other) override;

private:
    float _forceToAdd = 0;
    Engine::ForceMode _forceMode = Engine::ForceMode::Force;
    bool _isWallPlayer = false;
    Engine::Vector3 _worldDirection{};
};

}  // namespace Game
