#include "game/meta/UIProfileSystemCoinView.h"

#include "game/foundation/StringEx.h"

namespace Game {

void UIProfileSystemCoinView::Awake() {
    _profileSystem = GetWorld().FindObjectOfType<PlayerProfileSystem>();
}

void UIProfileSystemCoinView::Update() {
    PlayerProfileSystem* system = _profileSystem.Get();
    if (!system) return;
    // Kilo forms are at most a dozen characters, inside the string's own buffer: formatting
    // every frame allocates nothing.
    if (auto* soft = _softCurrencyAmountValue.Get())
        soft->SetText(StringEx::KiloFormat(system->SoftCurrency()));
    if (auto* hard = _hardCurrencyAmountValue.Get())
        hard->SetText(StringEx::KiloFormat(system->HardCurrency()));
}

}  // namespace Game
