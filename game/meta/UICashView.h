#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"

namespace Game {

// A number text that counts to each new value it is given.
class UICashView : public Engine::Component {
public:
    static constexpr float kCountDuration = 0.4f;

    // Written before a kilo-formatted number.
    const std::string& Prefix() const { return _prefix; }
    void SetPrefix(std::string prefix) { _prefix = std::move(prefix); }
    Engine::Text* Value() const { return _value.Get(); }
    void SetValue(Engine::Text* text) { _value = text; }

    // The number on screen now, and the number last asked for.
    int64_t ValueLong() const { return _valueLong; }
    int64_t Target() const { return _target; }

    // Shows `value`: at once when isInstant, else counting from the number on screen over
    // kCountDuration. A request for the number already asked for does nothing. With
    // toKiloFormat the text is Prefix + the kilo form; without it the bare number.
    void UpdateView(int64_t value, bool toKiloFormat, bool isInstant);
    // Shows Prefix + text; the numbers are not touched.
    void UpdateView(const std::string& text);

    // Whether a count is running.
    bool IsCounting() const { return _tween.IsActive(); }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void WriteNumber(int64_t number, bool toKiloFormat);
    void RefreshLayout();

    std::string _prefix;
    Engine::Ref<Engine::Text> _value;
    Engine::Tween _tween;
    int64_t _valueLong = 0;
    int64_t _target = 0;
    Engine::Ref<Engine::HorizontalLayoutGroup> _horizontalLayoutGroup;
    Engine::Ref<Engine::ContentSizeFitter> _contentSizeFitter;
    bool _isHasHorizontalLayoutGroup = false;
    bool _isHasContentSizeFilter = false;
};

}  // namespace Game
