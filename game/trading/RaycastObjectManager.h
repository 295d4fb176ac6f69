#pragma once

#include "game/trading/Item.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace Game {

// What a pointer ray into the toys found.
struct RaycastHitItemData {
    bool IsItem = false;
    Engine::Ref<Game::Item> Item;
    Engine::Vector3 HitPoint;
};

// Pointer rays into the level's 3D scene. Every frame a fresh press of the primary pointer
// presses the player's table button under it (while active); the static queries serve the drag
// code. The rays use the camera of the last started level and the event system current then.
class RaycastObjectManager : public Engine::Component {
public:
    static constexpr float kButtonRayLength = 15;
    static constexpr float kItemRayLength = 100;
    static constexpr float kTouchPlaneRayLength = 15;
    static constexpr const char* kButtonLayer = "Button";
    static constexpr const char* kTouchPlaneLayer = "TouchPlane";

    Engine::Camera* LevelCamera() const { return _levelCamera.Get(); }
    void SetLevelCamera(Engine::Camera* camera) { _levelCamera = camera; }
    // Off until the level starts: before that the button ray does nothing.
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool value) { _isActive = value; }

    // The camera and event system the rays use (null before any manager started).
    static Engine::Camera* RayCamera() { return _camera.Get().Get(); }
    static Engine::EventSystem* RayEventSystem() { return _eventSystem.Get().Get(); }

    // The toy under the pointer (on "PlayerItem" or "BotItem", up to 100 units), unless the
    // pointer is on the interface. A toy found is marked as the player's (layers unchanged).
    static RaycastHitItemData RaycastFindItem();
    // Where the pointer ray meets the touch plane (up to 15 units); zero when it misses.
    static Engine::Vector3 RaycastOnTouchPlane();
    // The pointer is over an interface element and the selected object is an interface graphic.
    static bool IsClickOnUI();

    // The ray through the pointer from the rays' camera; false without a camera.
    static bool PointerRay(Engine::Ray& ray);

protected:
    void Start() override;
    void Update() override;

private:
    void RaycastButtons();

    Engine::Ref<Engine::Camera> _levelCamera;
    bool _isActive = false;

    inline static Engine::Static<Engine::Ref<Engine::Camera>> _camera{};
    inline static Engine::Static<Engine::Ref<Engine::EventSystem>> _eventSystem{};
};

}  // namespace Game
