/*
 * Runs both popup animations through one helper that sets the starting scale and then tweens to
 * the final one.
 */
#include "game/foundation/PopupTweens.h"

#include "platform/tween/Tweens.h"

namespace Game {
namespace {
void ScaleFromTo(Engine::RectTransform* rect, Engine::Vector3 from, Engine::Vector3 to, float duration,
                 std::function<void()> onComplete) {
    // A null rect ends the call without running onComplete, so callers cannot count on the
    // callback then.
    if (!rect) return;
    // Set directly, so the tween starts from this scale whatever an earlier animation left.
    rect->SetLocalScale(from);
    Engine::Tween t = Engine::Tweens::Scale(rect, to, duration);
    if (onComplete) t.OnComplete(std::move(onComplete));
}
}  // namespace

void PopupTweens::ShowBounced(Engine::RectTransform* rect, std::function<void()> OnComplete) {
    ScaleFromTo(rect, Engine::Vector3::Zero(), Engine::Vector3::One(), 0.4f, std::move(OnComplete));
}

void PopupTweens::HideAsPopup(Engine::RectTransform* rect, std::function<void()> OnComplete) {
    ScaleFromTo(rect, Engine::Vector3::One(), Engine::Vector3::Zero(), 0.2f, std::move(OnComplete));
}

}  // namespace Game
