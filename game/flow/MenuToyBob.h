#pragma once

#include <vector>

#include "platform/engine/Engine.h"

namespace Game {

class MainMenuSceneController;

// The toys on show in the main menu: each child of this object bobs up and down and turns
// slowly, each a little out of step with the others. They show only while the menu camera rests
// at home, so they never float over the table while a trade or the toys mode is on screen.
class MenuToyBob final : public Engine::Component {
public:
    static constexpr float kLift = 0.12f;         // world units up and down
    static constexpr float kSeconds = 2.4f;       // one bob
    static constexpr float kTurnPerSecond = 25;   // degrees

    MainMenuSceneController* Menu() const { return _menu.Get(); }
    void SetMenu(MainMenuSceneController* menu) { _menu = menu; }

protected:
    void Start() override;
    void Update() override;

private:
    struct Toy {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vector3 rest;
        float yaw = 0;
    };
    Engine::Ref<MainMenuSceneController> _menu;
    std::vector<Toy> _toys;
    float _seconds = 0;
};

}  // namespace Game
