/*
 * Refreshes canvases and layouts in both system phases and, in the input phase, then turns the
 * pointer state into handler calls. A press is raycast once and fixes the pressed object and the
 * drag target; moving past the threshold turns it into a drag, and a second raycast at release
 * decides whether it was a click. Layout items are worked on again only when their tree's stamp,
 * their root or the registration epoch has changed, unless a full layout is requested.
 */
#include "platform/ui/UIModule.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

namespace {
constexpr double kDoubleClickSeconds = 0.3;

// The nearest object from go up through its parents with a live component of kind I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    // Parents are tried as well, so a press on a label inside a button reaches the button.
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* g = t->GetGameObject();
        for (auto& c : g->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return g;
    }
    return nullptr;
}

// Calls f on every live component of kind I on go. Handlers may add components or destroy
// the object; the loop re-reads the list and stops when the object is gone.
template <class I, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    Ref<GameObject> alive(go);
    for (size_t i = 0; alive && i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        // Checked at each step, because an earlier handler may have switched this component off.
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<I*>(c)) f(*c, *handler);
    }
}

bool ResultBefore(const RaycastResult& a, const RaycastResult& b) {
    // Each field counts only when those before it tie. Render rank, sorting order and depth put
    // the higher value first, module and index the lower.
    if (a.renderRank != b.renderRank) return a.renderRank > b.renderRank;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.moduleIndex != b.moduleIndex) return a.moduleIndex < b.moduleIndex;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
}
}  // namespace

UIModule::UIModule(World& world) : _world(world) {
    _hits.reserve(32);
    _layoutOrder.reserve(16);
    _world.AddSystem(SystemPhase::Input, this);
    _world.AddSystem(SystemPhase::Draw, this);
}

UIModule::~UIModule() {
    _world.RemoveSystem(this);
}

void UIModule::Register(LayoutGroup* g) {
    _layoutItems.push_back({g});
    // Makes the epoch stored in the other items stale, so the next pass lays out all of them and
    // not just the new one.
    ++_layoutEpoch;
}
void UIModule::Unregister(LayoutGroup* g) {
    std::erase_if(_layoutItems, [&](const LayoutItem& i) { return i.item == g; });
    ++_layoutEpoch;
}
void UIModule::Register(ContentSizeFitter* f) {
    _layoutItems.push_back({f});
    ++_layoutEpoch;
}
void UIModule::Unregister(ContentSizeFitter* f) {
    std::erase_if(_layoutItems, [&](const LayoutItem& i) { return i.item == f; });
    ++_layoutEpoch;
}

void UIModule::Tick(SystemPhase phase) {
    // Runs before the pointer is handled, so that hits are tested against rectangles that have
    // been laid out.
    UpdateCanvasesAndLayout(_layOutEverything);
    if (phase == SystemPhase::Input) ProcessPointer();
}

void UIModule::UpdateCanvasesAndLayout(bool everything) {
    for (size_t i = 0; i < _canvases.size(); ++i) _canvases[i]->UpdateGeometry();
    RebuildLayouts(everything);
}

void UIModule::RebuildLayouts(bool everything) {
    if (_layoutItems.empty()) return;
    // Sizes flow up from the leaves: deepest first, and on one object fit before arranging.
    _layoutOrder.clear();
    for (LayoutItem& i : _layoutItems) {
        const Transform* transform = i.item->GetTransform();
        const Transform* root = transform->LayoutRoot();
        const uint64_t stamp = root->LayoutStamp();
        // Skipping needs all of these: no item registered or removed since, the same root, and an
        // unchanged stamp on that root.
        if (!everything && i.epoch == _layoutEpoch && i.root == root && i.stamp == stamp) continue;
        // The stamp from before this pass: when the pass moves rectangles of the tree, the next
        // one looks again, until nothing moves.
        i.root = root;
        i.stamp = stamp;
        i.epoch = _layoutEpoch;
        int depth = 0;
        for (const Transform* t = transform->Parent(); t; t = t->Parent()) ++depth;
        const bool fitter = dynamic_cast<ContentSizeFitter*>(i.item) != nullptr;
        // The lowest bit marks a fitter and the rest is the depth: at depth 3 a fitter gets 7 and
        // a group 6, at depth 2 they get 5 and 4. Sorting downwards yields the wanted order, and
        // the bit tells the loop below which type to cast to.
        _layoutOrder.emplace_back(depth * 2 + (fitter ? 1 : 0), i.item);
    }
    if (_layoutOrder.empty()) return;
    std::sort(_layoutOrder.begin(), _layoutOrder.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [key, c] : _layoutOrder) {
        if (key & 1)
            static_cast<ContentSizeFitter*>(c)->Fit();
        else
            static_cast<LayoutGroup*>(c)->Arrange();
    }
}

void UIModule::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    // Later-enabled canvases first, so that on a full tie the later one is on top.
    int module = 0;
    for (size_t i = _raycasters.size(); i-- > 0; ++module) {
        const size_t first = results.size();
        _raycasters[i]->Raycast(data, results);
        for (size_t k = first; k < results.size(); ++k) results[k].moduleIndex = module;
    }
    // Numbered before sorting to serve as the last tie-breaker. std::sort is not stable, so
    // without it hits that tie could come out in an arbitrary order.
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
    std::sort(results.begin(), results.end(), ResultBefore);
}

bool UIModule::IsOverInterface(Vector2 screen) {
    PointerEventData probe;
    probe.position = screen;
    // Shares its buffer with ProcessPointer, so the hits of the previous raycast are overwritten.
    RaycastAll(probe, _hits);
    return !_hits.empty();
}

void UIModule::ProcessPointer() {
    const InputModule& in = _world.Module<InputModule>();
    PointerEventData& d = _pointer;
    d.position = in.Position();
    d.delta = in.Delta();
    d.button = PointerButton::Left;
    d.pointerId = 0;
    EventSystem* es = CurrentEventSystem();

    if (in.DownThisFrame()) {
        d.pressPosition = d.position;
        RaycastAll(d, _hits);
        d.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        GameObject* hit = d.pointerCurrentRaycast.gameObject.Get();
        GameObject* downHandler = FindHandler<IPointerDownHandler>(hit);
        // A down handler is preferred even when a click handler lies nearer to the hit object; the
        // click handler counts only when no down handler is found.
        GameObject* press = downHandler ? downHandler : FindHandler<IPointerClickHandler>(hit);
        d.pointerPress = press;
        d.eligibleForClick = press != nullptr;
        _dragTarget = FindHandler<IDragHandler>(hit);
        _dragging = false;
        // A press that finds no handler passes null here.
        if (es) es->SetSelectedGameObject(press);
        Execute<IPointerDownHandler>(downHandler,
                                     [&](Component& c, auto&) { ComponentHooks::PointerDown(c, d); });
    }

    if (in.Held() && _dragTarget) {
        const float threshold = es ? es->PixelDragThreshold() : 10.0f;
        // Comparing squares avoids a root: with a threshold of 10, a move of 6 by 8 gives 100 and
        // starts the drag.
        if (!_dragging && (d.position - d.pressPosition).SqrMagnitude() >= threshold * threshold) {
            _dragging = true;
            // A drag takes the press over: the pressed object is released without a click.
            if (GameObject* press = d.pointerPress.Get(); press && press != _dragTarget.Get())
                Execute<IPointerUpHandler>(press,
                                           [&](Component& c, auto&) { ComponentHooks::PointerUp(c, d); });
            // When the pressed object is also the drag target it stays recorded and gets its
            // pointer-up at release; otherwise it has just had it.
            if (d.pointerPress.Get() != _dragTarget.Get()) d.pointerPress = nullptr;
            d.eligibleForClick = false;
            Execute<IBeginDragHandler>(_dragTarget.Get(),
                                       [&](Component&, IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        if (_dragging && d.delta != Vector2{})
            Execute<IDragHandler>(_dragTarget.Get(), [&](Component&, IDragHandler& h) { h.OnDrag(d); });
    }

    if (in.UpThisFrame()) {
        RaycastAll(d, _hits);
        d.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
        GameObject* press = d.pointerPress.Get();
        Execute<IPointerUpHandler>(press, [&](Component& c, auto&) { ComponentHooks::PointerUp(c, d); });
        press = d.pointerPress.Get();  // the up handlers may have destroyed it
        GameObject* clickHandler =
            FindHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.Get());
        // The release must resolve to the same object as the press, so sliding off before letting
        // go gives no click, and neither does a drag.
        if (press && press == clickHandler && d.eligibleForClick) {
            const double now = Time::UnscaledTime();
            // Clicks at 1.0, 1.2 and 1.6 seconds get the counts 1, 2 and 1, since the last gap of
            // 0.4 is too long.
            d.clickCount = d.clickCount > 0 && now - d.clickTime < kDoubleClickSeconds ? d.clickCount + 1 : 1;
            d.clickTime = now;
            Execute<IPointerClickHandler>(press,
                                          [&](Component& c, auto&) { ComponentHooks::PointerClick(c, d); });
        }
        if (_dragging)
            Execute<IEndDragHandler>(_dragTarget.Get(),
                                     [&](Component&, IEndDragHandler& h) { h.OnEndDrag(d); });
        d.pointerPress = nullptr;
        d.eligibleForClick = false;
        _dragging = false;
        _dragTarget = nullptr;
    }
}

}  // namespace Engine
