#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/meta/ShopItemConfig.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace Game {

// The pictures on the toy cards: for each toy, its table model is built once in a portrait
// stage far below the scene, on a layer of its own that only the stage's camera and light see,
// framed in a three-quarter view, drawn once into a texture and taken down again. The texture
// is kept for the session and shared by every card of that toy. One portrait is made per frame,
// so a strip full of new toys does not stall one frame. Without a graphics device (headless)
// no portrait is made and the cards keep their sprite icons. Once the game's shop is ready,
// every toy of its catalogue is asked for, so the portraits are made while the menu waits.
class ToyThumbnails : public Engine::Component {
public:
    static ToyThumbnails* Instance() { return _instance.Get().Get(); }

    // Pixels per side of a portrait.
    static constexpr int kSize = 256;
    // Where the stage stands, far from everything else in the world.
    static constexpr Engine::Vector3 kStagePosition{0, -500, 0};

    // The layer the stage's objects are put on (scene wiring; scene cameras leave it out).
    int StageLayer() const { return _stageLayer; }
    void SetStageLayer(int layer) { _stageLayer = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

    // The portrait of the toy, shared by every caller; its picture is drawn within the next
    // frames (one toy per frame, in the order asked). Null without a graphics device, and for a
    // toy whose item configuration has no template.
    std::shared_ptr<Engine::RenderTexture> ThumbnailFor(const ShopItemConfig& item);
    // Portraits asked for and not drawn yet (the one on the stage included).
    size_t PendingCount() const { return _queue.size() - _next + (_onStage ? 1 : 0); }

    // How the stage's orthographic camera, turned by `rotation`, frames points (a model's
    // bounds' corners) in a view of the given aspect with a small margin: its position and
    // orthographic size.
    struct Framing {
        Engine::Vector3 position;
        float orthographicSize = 1;
        float farClip = 10;
    };
    static Framing Frame(const std::vector<Engine::Vector3>& points, Engine::Quaternion rotation, float aspect);
    // The view's turn for a model of these bounds: from the front left and above, steeper for
    // flat toys (boards) so that their faces show.
    static Engine::Quaternion ViewRotation(const Engine::Bounds& bounds);

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Pending {
        std::string templateName;
        std::shared_ptr<Engine::RenderTexture> texture;
    };

    void EnsureStage();
    // Builds the toy on the stage, frames it and asks the camera for one drawing.
    bool Shoot(const Pending& pending);

    inline static Engine::Static<Engine::Ref<ToyThumbnails>> _instance{};

    int _stageLayer = 31;
    std::unordered_map<std::string, std::shared_ptr<Engine::RenderTexture>> _cache;
    std::vector<Pending> _queue;
    size_t _next = 0;
    int64_t _lastAskedFrame = -1;
    bool _prewarmed = false;
    Engine::Ref<Engine::GameObject> _stage;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Transform> _light;
    Engine::Ref<Engine::GameObject> _onStage;
    std::vector<Engine::Vector3> _corners;
};

}  // namespace Game
