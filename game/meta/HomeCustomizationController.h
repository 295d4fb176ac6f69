#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/flow/GameSystem.h"
#include "game/meta/HomeCustomizationSystemConfig.h"
#include "game/meta/HouseUpgradeCamera.h"
#include "game/ui/UIMainMenuPanel.h"
#include "platform/engine/Engine.h"
#include "platform/json/JsonField.h"
#include "platform/ui/RectTransform.h"

namespace Game {

class HouseUpgradeItem;

// The saved level of one unit.
struct ItemKeyLevel {
    std::string Key;
    int32_t Level = 0;

    static constexpr auto JsonFields() {
        return std::tuple{Engine::JsonField("Key", &ItemKeyLevel::Key), Engine::JsonField("Level", &ItemKeyLevel::Level)};
    }
};

// Where a unit's indicator floats: the scene anchor of the unit with this key (lower case).
struct UpgradeKeyFollowTarget {
    std::string Key;
    Engine::Ref<Engine::Transform> Tartget;
};

// The player's home: its house units, their saved levels, their models in the scene and the
// indicators above them. Every child of Root is a unit container named after its unit id.
class HomeCustomizationController : public GameSystem {
public:
    static constexpr std::string_view kDefaultSaveKey = "houseupgrade.data";

    const HomeCustomizationSystemConfig& Config() const { return _config; }
    void SetConfig(HomeCustomizationSystemConfig config) { _config = std::move(config); }
    // Template name of the indicator, copied once per unit.
    void SetHUDTemplate(std::string name) { _hudTemplate = std::move(name); }
    Engine::RectTransform* HUDContainer() const { return _hudContainer.Get(); }
    UIMainMenuPanel* PanelInstance() const { return _panelInstance.Get(); }
    HouseUpgradeCamera* UpgradeCamera() const { return _upgradeCamera.Get(); }
    void SetUpgradeCamera(HouseUpgradeCamera* camera) { _upgradeCamera = camera; }
    const std::string& SaveProgressFileName() const { return _saveProgressFileName; }
    void SetSaveProgressFileName(std::string key) { _saveProgressFileName = std::move(key); }
    void SetUpgradeUITargets(std::vector<UpgradeKeyFollowTarget> targets) { _upgradeUITargets = std::move(targets); }
    Engine::Transform* Root() const { return _root.Get(); }
    void SetRoot(Engine::Transform* root) { _root = root; }
    Engine::Transform* CameraTarget() const { return _cameraTarget.Get(); }
    void SetCameraTarget(Engine::Transform* target) { _cameraTarget = target; }
    const std::vector<ItemKeyLevel>& SavedLevels() const { return _level; }

    // The unit's level: -1 when nothing is built (also for an unknown unit).
    int32_t UnitLevel(std::string_view uId) const;
    int32_t GetNextLevel(std::string_view uId) const { return UnitLevel(uId) + 1; }
    // The unit has no level left to build (an unknown unit counts as completed).
    bool IsCompleted(std::string_view uId) const;
    // The unit's level record, or null past its last level.
    const HouseUnitItem* GetUpgradeDescrition(int32_t upgradeLevel, std::string_view uId) const;
    const HouseUnit* GetUnit(std::string_view id) const;
    Engine::Transform* GetFollowTarget(std::string_view key) const;
    Engine::Transform* ItemContainer(std::string_view id) const;

    // The saved form ({"Items":[{"Key","Level"}...]}) read into `out`; false, with the reason,
    // when the text is not one.
    static bool ParseSavedLevels(std::string_view text, std::vector<ItemKeyLevel>& out, std::string* error);
    // Reads the saved levels (a missing or unreadable save starts every container at -1 and
    // is saved at once) into UnitLevel.
    void LoadProgress();
    void SaveProgress();
    // Registers units and containers, rebuilds the saved models and makes one indicator per
    // container.
    void CreateContainers();
    void RestoreSceneView();
    // Builds the unit's next level (no payment here): camera focus and pop-in, then saves.
    void Upgrade(std::string_view unitId);
    HouseUpgradeItem* CreateItem(const std::string& itemTemplate, Engine::Transform* unitContainer);

protected:
    void OnInitialization() override;

private:
    HomeCustomizationSystemConfig _config;
    std::map<std::string, Engine::Ref<Engine::Transform>, std::less<>> _itemContainers;
    std::map<std::string, HouseUnit, std::less<>> _houseUnits;
    std::map<std::string, int32_t, std::less<>> _unitLevel;
    std::string _hudTemplate;
    Engine::Ref<Engine::RectTransform> _hudContainer;
    Engine::Ref<UIMainMenuPanel> _panelInstance;
    Engine::Ref<HouseUpgradeCamera> _upgradeCamera;
    std::string _saveProgressFileName{kDefaultSaveKey};
    std::vector<ItemKeyLevel> _level;
    std::vector<UpgradeKeyFollowTarget> _upgradeUITargets;
    std::map<std::string, Engine::Ref<Engine::Transform>, std::less<>> _upgradeRoomTargets;
    Engine::Ref<Engine::Transform> _root;
    Engine::Ref<Engine::Transform> _cameraTarget;
};

}  // namespace Game
