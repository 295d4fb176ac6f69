/*
 * Answers what canvas groups do to an element by climbing from its transform to the root and
 * folding one property of each live group: the flags with a logical and, the opacity as a product.
 * With no group on the way the answers are true, true and 1.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {
// Walks t and its ancestors, folding every live group until one ignores its parents.
template <class F>
void ForEachGroup(const Transform* t, F&& f) {
    for (; t; t = t->Parent()) {
        bool stop = false;
        for (auto& c : t->GetGameObject()->Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->IsActiveAndEnabled()) continue;
            f(*g);
            // Only the climb stops, after this object's remaining components have been folded too.
            stop |= g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const Transform* t) {
    bool ok = true;
    ForEachGroup(t, [&](const CanvasGroup& g) { ok = ok && g.Interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Transform* t) {
    bool ok = true;
    ForEachGroup(t, [&](const CanvasGroup& g) { ok = ok && g.BlocksRaycasts(); });
    return ok;
}

float CanvasGroup::CombinedAlpha(const Transform* t) {
    float a = 1;
    ForEachGroup(t, [&](const CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

}  // namespace Engine
