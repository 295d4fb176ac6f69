#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace Game {

class HomeCustomizationController;

// One level's model of a house unit. Its direct children pop in (and out) from the scale they
// had when the model was created.
class HouseUpgradeItem : public Engine::Component {
public:
    void Intialize(HomeCustomizationController* parentController) { _parentController = parentController; }
    HomeCustomizationController* ParentController() const { return _parentController.Get(); }
    Engine::Transform* CameraTarget() const { return _cameraTarget.Get(); }
    void SetCameraTarget(Engine::Transform* target) { _cameraTarget = target; }
    Engine::GameObject* FX() const { return _fx.Get(); }
    void SetFX(Engine::GameObject* fx) { _fx = fx; }

    // Every direct child at its recorded scale (visible) or at zero scale, at once.
    void ForceVisible(bool isVisible);
    // The pop-in (or pop-out) of every direct child; onComplete runs as each child's last step
    // ends. Showing detaches the build effect and destroys it after a second.
    void SetVisible(bool isVisible, std::function<void()> onComplete = {});

protected:
    void Awake() override;

private:
    Engine::Ref<HomeCustomizationController> _parentController;
    Engine::Ref<Engine::Transform> _cameraTarget;
    Engine::Ref<Engine::GameObject> _fx;
    std::vector<std::pair<Engine::Ref<Engine::Transform>, Engine::Vector3>> _localChildsLocalScale;
    bool _recorded = false;
};

}  // namespace Game
