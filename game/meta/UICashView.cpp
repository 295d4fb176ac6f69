#include "game/meta/UICashView.h"

#include <algorithm>

#include "game/foundation/StringEx.h"
#include "platform/tween/Tweens.h"

namespace Game {

void UICashView::OnEnable() {
    _horizontalLayoutGroup = GetComponent<Engine::HorizontalLayoutGroup>();
    _contentSizeFitter = GetComponent<Engine::ContentSizeFitter>();
    _isHasHorizontalLayoutGroup = static_cast<bool>(_horizontalLayoutGroup);
    _isHasContentSizeFilter = static_cast<bool>(_contentSizeFitter);
}

void UICashView::OnDestroy() {
    _tween.Kill();
}

void UICashView::UpdateView(int64_t value, bool toKiloFormat, bool isInstant) {
    if (value == _target) return;
    _target = value;
    _tween.Kill();
    _tween = Engine::Tween{};
    if (isInstant) {
        _valueLong = value;
        WriteNumber(_valueLong, toKiloFormat);
        return;
    }
    const int64_t start = _valueLong;
    // The count runs in 32-bit floats, as the display always did; large numbers land on the
    // nearest float on the way and exactly on the value at the end (t reaches 1).
    _tween = Engine::Tweens::FloatTo([] { return 0.0f; },
                                     [this, start, value, toKiloFormat](float t) {
                                         const float k = std::clamp(t, 0.0f, 1.0f);
                                         const float shown = static_cast<float>(start) +
                                                             k * static_cast<float>(value - start);
                                         _valueLong = static_cast<int64_t>(shown);
                                         WriteNumber(_valueLong, toKiloFormat);
                                     },
                                     1.0f, kCountDuration)
                 .SetTarget(this)
                 .OnComplete([this] { _tween = Engine::Tween{}; });
}

void UICashView::UpdateView(const std::string& text) {
    if (auto* label = _value.Get()) label->SetText(_prefix + text);
    RefreshLayout();
}

void UICashView::WriteNumber(int64_t number, bool toKiloFormat) {
    if (auto* label = _value.Get())
        label->SetText(toKiloFormat ? _prefix + StringEx::KiloFormat(number) : std::to_string(number));
    RefreshLayout();
}

void UICashView::RefreshLayout() {
    // Switching the layout off and on makes the interface lay the new text length out again.
    if (_isHasHorizontalLayoutGroup) {
        if (auto* group = _horizontalLayoutGroup.Get()) {
            group->SetEnabled(false);
            group->SetEnabled(true);
        }
    }
    if (_isHasContentSizeFilter) {
        if (auto* fitter = _contentSizeFitter.Get()) {
            fitter->SetEnabled(false);
            fitter->SetEnabled(true);
        }
    }
}

}  // namespace Game
