#pragma once

#include "game/meta/PlayerProfileSystem.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Graphic.h"

namespace Game {

// Writes the kilo form of both currencies into its texts every frame (either text may be
// left unset).
class UIProfileSystemCoinView : public Engine::Component {
public:
    void SetSoftCurrencyAmountValue(Engine::Text* text) { _softCurrencyAmountValue = text; }
    void SetHardCurrencyAmountValue(Engine::Text* text) { _hardCurrencyAmountValue = text; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> _softCurrencyAmountValue;
    Engine::Ref<Engine::Text> _hardCurrencyAmountValue;
    Engine::Ref<PlayerProfileSystem> _profileSystem;
};

}  // namespace Game
