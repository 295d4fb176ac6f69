#pragma once

#include <string_view>

#include "game/meta/ShopItemConfig.h"
#include "platform/engine/Engine.h"

namespace Game {

// The try-toys mode's play area: owns the spawn point and the one playable toy on it, follows
// the inventory's tabs and slots, and keeps the try-toys tutorial flag.
class PopitTryGame : public Engine::Component {
public:
    static constexpr std::string_view kTutorialKey = "IsNeedTutorial_POPITTRYGAME";

    static PopitTryGame* Instance() { return _instance.Get().Get(); }
    // Raised when the mode starts while the try-toys tutorial is needed.
    static Engine::Event<>& OnTutorialNeeded() { return _onTutorialNeeded.Get(); }

    // The tutorial is needed while the stored integer is above 0 (1 when missing); writing
    // stores it and flushes the preference store.
    static int32_t IsTutorialNeeded();
    static void SetIsTutorialNeeded(int32_t value);

    Engine::Transform* SpawnPoint() const { return _spawnPoint.Get(); }
    void SetSpawnPoint(Engine::Transform* t) { _spawnPoint = t; }
    Engine::GameObject* Playerable() const { return _playerable.Get(); }
    const ShopItemPtr& SelectedItem() const { return _selectedItem; }
    // Raised after a toy was created on the spawn point.
    Engine::Event<>& OnItemSelect() { return _onItemSelect; }

    // Shows the gameplay panel and, while the tutorial is needed, opens its overlay.
    void Init();
    // A tab's content root became visible: in the try-toys mode, shows its first owned toy (or
    // its first toy when none is owned).
    void OnTabsRootSelected(Engine::GameObject* root);
    // Replaces the toy on the spawn point with the playable model of shopItem; without one the
    // spawn point stays empty.
    void CreatePopit(const ShopItemPtr& shopItem);
    // Empties the spawn point.
    void ClearAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Transform> _spawnPoint;
    Engine::Ref<Engine::GameObject> _playerable;
    ShopItemPtr _selectedItem;
    Engine::Event<> _onItemSelect;
    Engine::Subscription _tabSubscription;

    inline static Engine::Static<Engine::Ref<PopitTryGame>> _instance{};
    inline static Engine::Static<Engine::Event<>> _onTutorialNeeded{};
};

}  // namespace Game
