/*
 * Collects the graphics under a screen point with one depth-first walk of the canvas's tree.
 * Raycast checks the canvas, refreshes its geometry and fills a Walk, which Visit shares across
 * the recursion for the point, the camera, the depth counter and the output list. Visiting parents
 * before children and siblings in order gives drawing order, which Raycast then reverses for its
 * own hits only.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UIModule.h"

namespace Engine {

struct GraphicRaycaster::Walk {
    Vector2 screen;
    const Camera* camera;
    std::vector<RaycastResult>& results;
    // With two hits already in the list this is 2; if the walk then appends A, B, C, only those
    // are reversed, to C, B, A.
    size_t first;  // where this raycaster's hits start in results
    int depth = 0;
    int sortingOrder = 0;
    int renderRank = 0;
};

Canvas* GraphicRaycaster::Canvas() const {
    return GetComponent<Engine::Canvas>();
}

Camera* GraphicRaycaster::EventCamera() const {
    Engine::Canvas* c = Canvas();
    return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
    Engine::Canvas* canvas = Canvas();
    if (!IsActiveAndEnabled() || !canvas || !canvas->IsActiveAndEnabled()) return;
    // Done before the camera and the rectangles are used, so that the walk tests against the
    // refreshed geometry.
    canvas->UpdateGeometry();
    const Camera* camera = canvas->EventCamera();
    if (!canvas->IsOverlay() && !camera) return;  // a world-space canvas with nobody to look at it
    Walk walk{data.position, camera, results, results.size()};
    walk.sortingOrder = canvas->EffectiveSortingOrder();
    walk.renderRank = canvas->IsOverlay() ? 1 : 0;
    Visit(walk, canvas->GetTransform(), true, true);
    // Drawn later is on top: the walk found them bottom first.
    std::reverse(results.begin() + static_cast<long>(walk.first), results.end());
}

// The blocks value is passed by value, so what a group decides reaches its own subtree but not its
// siblings. An inactive object ends the walk for everything below it.
void GraphicRaycaster::Visit(Walk& walk, Transform* t, bool blocks, bool isRoot) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    bool clipped = false;
    for (auto& c : go->Components()) {
        Component* comp = c.get();
        if (!comp->IsActiveAndEnabled()) continue;
        // The root is exempt because it carries the canvas being walked. A disabled nested canvas
        // was skipped above, so its graphics are still visited here.
        if (!isRoot && dynamic_cast<Engine::Canvas*>(comp)) return;  // a nested canvas answers for itself
        // A group that ignores its parents replaces the inherited value: under a parent that gave
        // false, it can turn true again for its subtree.
        if (auto* g = dynamic_cast<CanvasGroup*>(comp))
            blocks = g->IgnoreParentGroups() ? g->BlocksRaycasts() : blocks && g->BlocksRaycasts();
        if (dynamic_cast<RectMask2D*>(comp) || dynamic_cast<Mask*>(comp)) clipped = true;
    }
    auto* rt = AsRect(t);
    // Returning here drops the whole subtree, the masking object's own graphic included.
    if (clipped &&
        (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, walk.screen, walk.camera)))
        return;
    if (auto* g = go->GetComponent<Graphic>(); g && g->IsActiveAndEnabled() && rt) {
        // Counted before the hit test, so the depth is the graphic's place among all live graphics
        // visited and not among the hits.
        const int depth = walk.depth++;
        Vector2 local;
        float distance = 0;
        if (blocks && g->RaycastTarget() &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, walk.screen, walk.camera, local,
                                                                     &distance) &&
            rt->Rect().Contains(local)) {
            RaycastResult r;
            r.gameObject = go;
            r.module = this;
            r.distance = distance;
            r.depth = depth;
            r.sortingOrder = walk.sortingOrder;
            r.renderRank = walk.renderRank;
            r.worldPosition = rt->TransformPoint({local.x, local.y, 0});
            r.screenPosition = walk.screen;
            walk.results.push_back(r);
        }
    }
    for (Transform* child : t->Children()) Visit(walk, child, blocks, false);
}

void GraphicRaycaster::OnEnable() {
    GetWorld().Module<UIModule>().Register(this);
}

void GraphicRaycaster::OnDisable() {
    GetWorld().Module<UIModule>().Unregister(this);
}

}  // namespace Engine
