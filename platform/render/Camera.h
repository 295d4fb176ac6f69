#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "platform/render/RenderTexture.h"

namespace Engine {

// A view into the world. The camera looks along its transform's forward (+z) with its up as
// the screen's up. Screen points are pixels with the origin at the bottom left; viewport
// points run from 0 to 1 across the view. The z of a screen or viewport point is the distance
// from the camera along the view direction, in world units. The camera scale is ignored.
//
// A camera draws the objects whose layer is in its culling mask, lit by the lights whose objects
// are on such a layer. A camera with a target texture draws into that texture instead of the
// screen, at the texture's size and aspect, and only when asked: Render() asks for one drawing
// at this frame's drawing (a portrait drawn once, not every frame), which the drawing backend
// takes (TakeRenderRequest) and then marks on the texture.
class Camera : public Component {
public:
    // The first enabled camera on an active object tagged "MainCamera" (in the order the
    // cameras were enabled), or null.
    static Camera* Main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float deg) { _fieldOfView = Mathf::Clamp(deg, 0.00001f, 179.0f); }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float v) { _near = v; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float v) { _far = v; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool v) { _orthographic = v; }
    float OrthographicSize() const { return _orthographicSize; }  // half the view height
    void SetOrthographicSize(float v) { _orthographicSize = v; }
    // Width over height; follows the screen unless set (ResetAspect returns to following it).
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0; }
    float Depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    Engine::Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Engine::Color c) { _background = c; }

    // Bit n set: objects on layer n are drawn. Everything unless set.
    int CullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer & 1) != 0; }

    // The texture this camera draws into; null (the default) for the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
    // Asks for one drawing into the target texture at this frame's drawing; without a target
    // texture nothing is asked.
    void Render();
    // Whether a drawing is asked for and not yet taken.
    bool RenderRequested() const { return _renderRequested; }
    // For a drawing backend: true once per request (the request is then taken), false without one.
    bool TakeRenderRequest();

    // The size of the view: the target texture's, else the screen's.
    int PixelWidth() const;
    int PixelHeight() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point: away from the camera position in perspective,
    // along forward in orthographic mode.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // For a drawing backend: world to camera space (camera looks down -z there, as graphics
    // APIs expect) and the projection to clip space.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height at distance 1 (perspective) or in world units (ortho).
    Vector2 HalfExtents() const;

    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 1000;
    bool _orthographic = false;
    float _orthographicSize = 5;
    float _aspect = 0;
    float _depth = 0;
    Engine::Color _background{0.19f, 0.3f, 0.47f, 1};
    int _cullingMask = ~0;
    std::shared_ptr<RenderTexture> _targetTexture;
    bool _renderRequested = false;
};

// The live cameras of a world.
class CameraRegistry final : public WorldModule {
public:
    explicit CameraRegistry(World&) { _cameras.reserve(8); }
    std::vector<Camera*>& Cameras() { return _cameras; }

private:
    std::vector<Camera*> _cameras;
};

}  // namespace Engine
