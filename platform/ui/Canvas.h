#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of an interface tree. A root canvas in a screen-space mode drives its own
// RectTransform: in overlay mode world units are screen pixels, the rectangle covers the
// screen and has the screen size divided by the scale factor (so children are laid out in
// canvas units, each ScaleFactor() pixels). In camera mode the same rectangle is placed
// PlaneDistance in front of the camera, filling its view (without a camera it behaves as an
// overlay). World-space canvases are placed by hand. Canvases below another canvas are
// nested: they share the root's geometry and sort with it unless they override sorting.
class Canvas : public Component {
public:
    Engine::RenderMode RenderMode() const { return _mode; }
    void SetRenderMode(Engine::RenderMode m);
    // Higher orders draw on top and are hit first.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v) { _overrideSorting = v; }
    Camera* WorldCamera() const { return _camera.Get(); }
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d);
    // From an enabled CanvasScaler on the object when there is one, else the value set here.
    float ScaleFactor() const;
    void SetScaleFactor(float s);

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The order this canvas sorts by: its own when it is a root or overrides sorting, else its parent's.
    int EffectiveSortingOrder() const;
    // Whether hits are taken in screen pixels without a camera.
    bool IsOverlay() const;
    // The camera through which pointer positions are turned into rays; null for overlays.
    Camera* EventCamera() const;
    RectTransform* GetRectTransform() const;

    // Places the root canvas's rectangle for the current screen and camera (cheap when nothing
    // changed). The interface system calls it every frame; setters call it at once.
    void UpdateGeometry();
    // Brings every canvas's geometry and every layout up to date now.
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::RenderMode _mode = Engine::RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Ref<Camera> _camera;
    float _planeDistance = 100;
    float _scaleFactor = 1;
    bool _warnedTransform = false;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Sets the scale factor of the canvas on the same object. ScaleWithScreenSize scales from a
// reference resolution: matching width (0) or height (1), or a blend in log space between
// them; Expand takes the smaller ratio (the canvas never exceeds the reference), Shrink the larger.
class CanvasScaler : public Component {
public:
    Engine::ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(Engine::ScaleMode m) { _mode = m; }
    float ScaleFactor() const { return _constantScale; }  // for ConstantPixelSize
    void SetScaleFactor(float s) { _constantScale = s > 0.01f ? s : 0.01f; }
    Vector2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 r);
    Engine::ScreenMatchMode ScreenMatchMode() const { return _match; }
    void SetScreenMatchMode(Engine::ScreenMatchMode m) { _match = m; }
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float v) { _matchWidthOrHeight = Mathf::Clamp01(v); }

    float ComputeScaleFactor(Vector2 screenSize) const;

private:
    Engine::ScaleMode _mode = Engine::ScaleMode::ConstantPixelSize;
    float _constantScale = 1;
    Vector2 _reference{800, 600};
    Engine::ScreenMatchMode _match = Engine::ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0;
};

}  // namespace Engine
