#pragma once

#include "platform/engine/Component.h"

namespace Engine {

class Transform;

// Settings shared by an element and everything below it: opacity, whether its selectables
// react, and whether its graphics catch pointer rays. Groups combine down the hierarchy
// (alpha multiplies, the flags must all allow) unless a group ignores its parents.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a < 0 ? 0.0f : a > 1 ? 1.0f : a; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { _ignoreParentGroups = v; }

    // Whether the live groups on t and its ancestors allow interaction / raycasts there,
    // and the opacity they give it.
    static bool AllowsInteraction(const Transform* t);
    static bool AllowsRaycasts(const Transform* t);
    static float CombinedAlpha(const Transform* t);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
