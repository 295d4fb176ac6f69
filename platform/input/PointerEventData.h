#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace Engine {

// One hit of a pointer raycast: the object under the pointer and what the ordering of hits
// needs (which raycaster found it, its canvas order and its place in the draw order).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Component> module;  // the raycaster that produced the hit
    float distance = 0;     // along the event camera's view; 0 for overlay canvases
    int index = 0;          // position in the unsorted list, to keep the sort stable
    int moduleIndex = 0;    // which raycaster of the sweep found it (0: the latest enabled)
    int depth = 0;          // draw order inside the canvas: higher is drawn later, on top
    int sortingOrder = 0;   // of the canvas that holds the hit
    int renderRank = 0;     // 1 for overlay canvases, which draw over every camera; else 0
    Vector3 worldPosition;
    Vector2 screenPosition;

    bool IsValid() const { return gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What the pointer did, as handed to OnPointerDown / OnPointerUp / OnPointerClick.
// Positions are screen pixels with the origin at the bottom left.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;          // movement since the previous frame
    Vector2 pressPosition;  // where the current press began
    PointerButton button = PointerButton::Left;
    int pointerId = 0;  // the primary pointer
    int clickCount = 0;
    double clickTime = 0;  // unscaled time of the last click
    bool eligibleForClick = false;
    Ref<GameObject> pointerPress;  // the object that received the press
    RaycastResult pointerPressRaycast;
    RaycastResult pointerCurrentRaycast;
};

}  // namespace Engine
