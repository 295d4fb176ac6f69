#include "game/ui/ToyThumbnails.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/meta/ShopController.h"
#include "game/trading/PopItItemConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace Game {

namespace {

using Engine::Vector3;

// Puts a model copy on the stage's layer and keeps only what draws it: the toy's behaviour,
// bodies, colliders and effects go, so the copy plays no part in the game or the physics.
void MakePortraitCopy(Engine::GameObject& go, int layer, std::vector<Engine::Component*>& scratch) {
    go.SetLayer(layer);
    scratch.clear();
    for (const auto& c : go.Components()) {
        Engine::Component* component = c.get();
        if (dynamic_cast<Engine::Transform*>(component) || dynamic_cast<Engine::Renderer*>(component) ||
            dynamic_cast<Engine::MeshFilter*>(component))
            continue;
        scratch.push_back(component);
    }
    for (Engine::Component* component : scratch) Engine::World::Current().DestroyImmediate(component);
    for (Engine::Transform* child : go.GetTransform()->Children()) MakePortraitCopy(*child->GetGameObject(), layer, scratch);
}

// The corners of the world bounds of every drawn mesh of a model (a disabled renderer, such as
// a hidden collider board, does not count).
void DrawnCorners(Engine::GameObject& model, std::vector<Vector3>& out) {
    out.clear();
    for (Engine::Renderer* r : model.GetComponentsInChildren<Engine::Renderer>()) {
        if (!r->Enabled()) continue;
        const Engine::Mesh* mesh = Engine::DrawnMesh(*r);
        if (!mesh || mesh->VertexCount() == 0) continue;
        const Engine::Bounds b = mesh->Bounds();
        const Engine::Matrix4x4 m = r->GetTransform()->LocalToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            const Vector3 e = b.extents;
            out.push_back(m.MultiplyPoint3x4(
                b.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z)));
        }
    }
}

}  // namespace

void ToyThumbnails::Awake() {
    _instance = Engine::Ref<ToyThumbnails>(this);
}

void ToyThumbnails::OnDestroy() {
    if (_instance.Get().Get() == this) _instance = Engine::Ref<ToyThumbnails>();
}

std::shared_ptr<Engine::RenderTexture> ToyThumbnails::ThumbnailFor(const ShopItemConfig& item) {
    if (!Engine::Application::HasGraphicsDevice()) return nullptr;
    const PopItItemConfig* config = item.PopItConfig();
    if (!config || config->TemplateName.empty()) return nullptr;
    // Keyed by the model's template: two shop entries of one toy share their portrait.
    auto it = _cache.find(config->TemplateName);
    if (it != _cache.end()) return it->second;
    auto texture = std::make_shared<Engine::RenderTexture>(kSize, kSize, "thumbnail/" + config->TemplateName);
    _cache.emplace(config->TemplateName, texture);
    _queue.push_back({config->TemplateName, texture});
    _lastAskedFrame = Engine::Time::FrameCount();
    return texture;
}

Engine::Quaternion ToyThumbnails::ViewRotation(const Engine::Bounds& bounds) {
    const Vector3 size = bounds.Size();
    const bool flat = size.y < 0.35f * std::max(size.x, size.z);
    return Engine::Quaternion::Euler(flat ? 52.0f : 28.0f, 32.0f, 0);
}

ToyThumbnails::Framing ToyThumbnails::Frame(const std::vector<Vector3>& points, Engine::Quaternion rotation,
                                            float aspect) {
    Framing f;
    if (points.empty()) return f;
    // The points in the view's axes (right, up, forward), around their middle.
    const Engine::Quaternion inverse = rotation.Inverse();
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vector3& p : points) {
        const Vector3 v = inverse * p;
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    constexpr float kMargin = 1.1f;
    const float halfW = (hi.x - lo.x) * 0.5f, halfH = (hi.y - lo.y) * 0.5f;
    f.orthographicSize = std::max({halfH, halfW / std::max(aspect, 1e-3f), 1e-3f}) * kMargin;
    // On the middle of the points across the view, a little in front of the nearest one.
    const float depth = hi.z - lo.z;
    const Vector3 view{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, lo.z - 1.0f};
    f.position = rotation * view;
    f.farClip = depth + 2.0f;
    return f;
}

void ToyThumbnails::EnsureStage() {
    if (_stage.Get()) return;
    Engine::World& w = GetWorld();
    Engine::GameObject* stage = w.CreateGameObject("PortraitStage", GetTransform());
    stage->GetTransform()->SetPosition(kStagePosition);
    stage->SetLayer(_stageLayer);
    Engine::GameObject* camGo = w.CreateGameObject("PortraitCamera", stage->GetTransform());
    camGo->SetLayer(_stageLayer);
    auto* camera = camGo->AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetNearClipPlane(0.01f);
    camera->SetCullingMask(1 << _stageLayer);
    // The card's own white behind the toy, fully clear, so only the toy covers the card.
    camera->SetBackgroundColor({1, 1, 1, 0});
    Engine::GameObject* lightGo = w.CreateGameObject("PortraitLight", stage->GetTransform());
    lightGo->SetLayer(_stageLayer);
    auto* light = lightGo->AddComponent<Engine::Light>();
    light->SetType(Engine::LightType::Directional);
    light->SetColor({1.0f, 0.97f, 0.93f, 1});
    light->SetIntensity(1.1f);
    _stage = stage;
    _camera = camera;
    _light = lightGo->GetTransform();
}

bool ToyThumbnails::Shoot(const Pending& pending) {
    EnsureStage();
    Engine::GameObject* stage = _stage.Get();
    Engine::Camera* camera = _camera.Get();
    if (!stage || !camera) return false;
    if (!stage->ActiveSelf()) stage->SetActive(true);
    Engine::GameObject* model = GetWorld().Instantiate(pending.templateName, stage->GetTransform());
    if (!model) {
        Engine::Debug::LogWarning("thumbnails: no model '" + pending.templateName + "' to draw");
        return false;
    }
    model->GetTransform()->SetLocalPosition(Vector3::Zero());
    std::vector<Engine::Component*> scratch;
    MakePortraitCopy(*model, _stageLayer, scratch);
    DrawnCorners(*model, _corners);
    if (_corners.empty()) {
        GetWorld().Destroy(model);
        return false;
    }
    Engine::Bounds bounds;
    {
        Vector3 lo = _corners[0], hi = _corners[0];
        for (const Vector3& p : _corners) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    const Engine::Quaternion rotation = ViewRotation(bounds);
    camera->SetTargetTexture(pending.texture);
    const Framing f = Frame(_corners, rotation, camera->Aspect());
    camera->GetTransform()->SetPosition(f.position);
    camera->GetTransform()->SetRotation(rotation);
    camera->SetOrthographicSize(f.orthographicSize);
    camera->SetFarClipPlane(f.farClip);
    // The key light from above, over the viewer's left shoulder: the lit faces turn to the lens.
    if (Engine::Transform* light = _light.Get())
        light->SetRotation(rotation * Engine::Quaternion::Euler(30.0f, 25.0f, 0));
    camera->Render();
    _onStage = model;
    return true;
}

void ToyThumbnails::LateUpdate() {
    if (Engine::GameObject* model = _onStage.Get()) {
        Engine::Camera* camera = _camera.Get();
        // The stage waits until the drawing took the camera's request (a hidden window draws nothing).
        if (camera && camera->RenderRequested()) return;
        GetWorld().Destroy(model);
        _onStage = nullptr;
    }
    // Every toy of the catalogue is asked for once the shop is known, so the portraits are made
    // while the menu waits, before the strip shows.
    if (!_prewarmed && Engine::Application::HasGraphicsDevice())
        if (GameManager* gm = GameManager::Instance())
            if (ShopController* shop = gm->ShopController(); shop && shop->IsInitialized()) {
                _prewarmed = true;
                for (const auto& [name, item] : shop->ShopItemsPool())
                    if (item) ThumbnailFor(*item);
            }
    // Not in the frame that asked: that frame is already busy building what shows the portraits.
    if (_lastAskedFrame >= Engine::Time::FrameCount()) return;
    while (_next < _queue.size()) {
        const Pending pending = std::move(_queue[_next++]);
        if (Shoot(pending)) return;
    }
    if (_next > 0) {
        _queue.clear();
        _next = 0;
    }
    // Nothing left to draw: the stage's camera and light go quiet.
    if (Engine::GameObject* stage = _stage.Get(); stage && stage->ActiveSelf()) stage->SetActive(false);
}

}  // namespace Game
