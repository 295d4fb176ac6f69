/*
 * Places root canvases on the screen or in front of a camera and works out their scale, sort order
 * and event camera. The setters that affect placement store their value and call UpdateGeometry,
 * which takes its scale from ScaleFactor and so from an enabled CanvasScaler. Nested canvases find
 * their root by walking up the parents, where disabled canvases are passed over.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIModule.h"

namespace Engine {

// ---------------------------------------------------------------- Canvas

void Canvas::SetRenderMode(Engine::RenderMode m) {
    _mode = m;
    UpdateGeometry();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _camera = camera;
    UpdateGeometry();
}

void Canvas::SetPlaneDistance(float d) {
    _planeDistance = d;
    UpdateGeometry();
}

void Canvas::SetScaleFactor(float s) {
    // UpdateGeometry divides by the scale, so it must stay above zero.
    _scaleFactor = s > 0.01f ? s : 0.01f;
    UpdateGeometry();
}

// An active scaler wins over the stored factor, which is kept and applies again once the scaler is
// disabled.
float Canvas::ScaleFactor() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
        return scaler->ComputeScaleFactor({static_cast<float>(Application::ScreenWidth()),
                                           static_cast<float>(Application::ScreenHeight())});
    return _scaleFactor;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

// Walks to the very top and keeps the last enabled canvas found, not the nearest one.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}

// Recurses through the nearest enabled canvas above, so the climb stops at the first one that
// overrides sorting, or at the root.
int Canvas::EffectiveSortingOrder() const {
    if (_overrideSorting) return _sortingOrder;
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->Enabled())
            return c->EffectiveSortingOrder();
    return _sortingOrder;
}

// The root's mode decides; a nested canvas's own mode is ignored.
bool Canvas::IsOverlay() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    return root->_mode == Engine::RenderMode::ScreenSpaceOverlay ||
           (root->_mode == Engine::RenderMode::ScreenSpaceCamera && !root->_camera);
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    if (IsOverlay()) return nullptr;
    // Only world space falls back to the main camera: camera mode without a camera has already
    // returned as an overlay.
    if (root->_mode == Engine::RenderMode::WorldSpace && !root->_camera) return Camera::Main();
    return root->_camera.Get();
}

RectTransform* Canvas::GetRectTransform() const {
    return AsRect(GetTransform());
}

void Canvas::UpdateGeometry() {
    // World-space and nested canvases keep the transform they were given.
    if (!IsActiveAndEnabled() || _mode == Engine::RenderMode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) {
        if (!_warnedTransform)
            Debug::LogWarning("Canvas '" + Name() + "' needs a RectTransform to be laid out");
        _warnedTransform = true;
        return;
    }
    const float w = static_cast<float>(Application::ScreenWidth());
    const float h = static_cast<float>(Application::ScreenHeight());
    const float s = ScaleFactor();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // A 1920x1080 screen at scale 2 gives a 960x540 canvas.
    rt->SetSizeDelta({w / s, h / s});
    Camera* cam = _camera.Get();
    if (_mode == Engine::RenderMode::ScreenSpaceCamera && cam) {
        const Transform* ct = cam->GetTransform();
        const float d = _planeDistance;
        // Height of the view at the plane: with a 60 degree field of view and distance 100, about
        // 115.5 world units.
        const float viewHeight = cam->Orthographic()
                                     ? 2 * cam->OrthographicSize()
                                     : 2 * d * std::tan(cam->FieldOfView() * Mathf::Deg2Rad * 0.5f);
        // World units per canvas unit, so that the canvas height fills the view: 115.5 / 540 is
        // about 0.214.
        const float unit = viewHeight / (h / s);
        rt->SetLocalScale({unit, unit, unit});
        rt->SetRotation(ct->Rotation());
        rt->SetPosition(ct->Position() + ct->Forward() * d);
        return;
    }
    rt->SetLocalScale({s, s, s});
    rt->SetRotation(Quaternion::Identity());
    // The pivot is central, so the middle of the screen puts the lower left corner at the origin.
    rt->SetPosition({w * 0.5f, h * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
    if (World* w = World::CurrentOrNull()) w->Module<UIModule>().UpdateCanvasesAndLayout(true);
}

void Canvas::OnEnable() {
    GetWorld().Module<UIModule>().Register(this);
    UpdateGeometry();
}

void Canvas::OnDisable() {
    GetWorld().Module<UIModule>().Unregister(this);
}

// ---------------------------------------------------------------- CanvasScaler

void CanvasScaler::SetReferenceResolution(Vector2 r) {
    // At least 1 on each axis, as ComputeScaleFactor divides by it. The canvas picks up the change
    // at its next UpdateGeometry.
    _reference = {r.x > 1 ? r.x : 1, r.y > 1 ? r.y : 1};
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (_mode == Engine::ScaleMode::ConstantPixelSize) return _constantScale;
    const float rw = screen.x / _reference.x, rh = screen.y / _reference.y;
    switch (_match) {
        case Engine::ScreenMatchMode::Expand:
            // For a reference of 800x600 and a screen of 1600x600 the ratios are 2 and 1: Expand
            // gives 1, Shrink 2.
            return std::min(rw, rh);
        case Engine::ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case Engine::ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at a match of 0.5 give 1,
            // where a plain average would give 1.25.
            const float logW = std::log2(rw), logH = std::log2(rh);
            return std::exp2(logW + (logH - logW) * _matchWidthOrHeight);
        }
    }
}

}  // namespace Engine
