#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Game {

// The profit gauge: an arrow that slides along a vertical bar, up for a profitable trade and
// down for a losing one, reaching an end stop at +-MaxProfitBarValue of profit.
class UIProfitBar : public Engine::Component {
public:
    // Each frame the arrow covers (frame time x this) of its remaining way, at most all of it.
    static constexpr float kFollowSpeed = 4.0f;

    Engine::RectTransform* Arrow() const { return _arrow.Get(); }
    void SetArrow(Engine::RectTransform* arrow) { _arrow = arrow; }
    Engine::RectTransform* Bar() const { return _bar.Get(); }
    void SetBar(Engine::RectTransform* bar) { _bar = bar; }
    float HalfArrowOffset() const { return _halfArrowOffset; }

    // Where the arrow's centre settles for a profit: clamp(profit, -max, max) / max of the way
    // from the middle of a bar of that height to its end stop (half the bar less half the
    // arrow). A max of 0 or less counts every non-zero profit as beyond it.
    static float TargetHeight(int32_t profit, int32_t maxProfit, float barHeight, float halfArrowOffset);

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::RectTransform> _arrow;
    Engine::Ref<Engine::RectTransform> _bar;
    float _halfArrowOffset = 0;
};

}  // namespace Game
