/*
 * Keeps the home's levels, scene models and indicators in step. At start-up the save is read into
 * _level, the ordered list that gets written back, and _unitLevel, the map that lookups use. One
 * frame time later CreateContainers indexes units and containers, restores the models and makes
 * the indicators. Upgrade reads the map, builds the next model, updates the map and saves, which
 * copies the levels back into the list. The unit id ties together the configuration, the save
 * entry and the container's object name, and level -1 means unbuilt.
 */
#include "game/meta/HomeCustomizationController.h"

#include <algorithm>

#include "game/foundation/JsonHelper.h"
#include "game/meta/HouseUpgradeCamera.h"
#include "game/meta/HouseUpgradeItem.h"
#include "game/meta/UIHomeUnitHud.h"
#include "game/ui/UIMainMenuPanel.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

// The saved form: the levels in the list wrapper.
struct SavedLevelsRecord {
    std::vector<ItemKeyLevel> Items;
    static constexpr auto JsonFields() { return std::tuple{Engine::JsonField("Items", &SavedLevelsRecord::Items)}; }
};

// Accepts null because callers pass looked-up transforms unchecked. Destroyed children can still
// be found during the same frame, which is why Upgrade tests IsDestroying.
void DestroyChildren(Engine::Transform* t) {
    if (!t) return;
    for (Engine::Transform* child : t->Children()) t->GetWorld().Destroy(child->GetGameObject());
}

}  // namespace

void HomeCustomizationController::OnInitialization() {
    if (UIMainMenuPanel* panel = GetWorld().FindObjectOfType<UIMainMenuPanel>()) {
        _panelInstance = panel;
        _hudContainer = panel->ItemsContainer();
        panel->SetHomeConfig(_config);
    }
    _upgradeRoomTargets.clear();
    for (const UpgradeKeyFollowTarget& target : _upgradeUITargets) _upgradeRoomTargets[target.Key] = target.Tartget;
    LoadProgress();
    if (HouseUpgradeCamera* camera = _upgradeCamera.Get()) camera->Initialize(_cameraTarget.Get());
    // The delayed callback reaches the controller through a Ref and checks it, since the
    // controller may be gone by the time it runs.
    Engine::Ref<HomeCustomizationController> self(this);
    Engine::Tweens::DelayedCall(Engine::Time::DeltaTime(), [self] {
        if (HomeCustomizationController* c = self.Get()) c->CreateContainers();
    }).SetTarget(this);
}

int32_t HomeCustomizationController::UnitLevel(std::string_view uId) const {
    auto it = _unitLevel.find(uId);
    return it == _unitLevel.end() ? -1 : it->second;
}

// The pointer leads into _houseUnits or _config, so it must not be kept across CreateContainers or
// SetConfig, which replace their contents.
const HouseUnit* HomeCustomizationController::GetUnit(std::string_view id) const {
    auto it = _houseUnits.find(id);
    if (it != _houseUnits.end()) return &it->second;
    // Before the containers are registered the configuration answers directly.
    for (const HouseUnit& unit : _config.HouseUnits)
        if (unit.UniqueId == id) return &unit;
    return nullptr;
}

// With three levels, a unit at level 1 has next level 2 and is not complete; at level 2 the next
// is 3, equal to the size, so it is. An unbuilt unit with an empty level list is complete as well,
// since 0 >= 0.
bool HomeCustomizationController::IsCompleted(std::string_view uId) const {
    const HouseUnit* unit = GetUnit(uId);
    if (!unit) return true;
    return GetNextLevel(uId) >= static_cast<int32_t>(unit->Levels.size());
}

const HouseUnitItem* HomeCustomizationController::GetUpgradeDescrition(int32_t upgradeLevel,
                                                                       std::string_view uId) const {
    const HouseUnit* unit = GetUnit(uId);
    // The negative test must come before the cast below, which would turn -1 into a huge index.
    if (!unit || upgradeLevel < 0 || upgradeLevel >= static_cast<int32_t>(unit->Levels.size())) return nullptr;
    return &unit->Levels[static_cast<size_t>(upgradeLevel)];
}

Engine::Transform* HomeCustomizationController::GetFollowTarget(std::string_view key) const {
    auto it = _upgradeRoomTargets.find(key);
    return it == _upgradeRoomTargets.end() ? nullptr : it->second.Get();
}

Engine::Transform* HomeCustomizationController::ItemContainer(std::string_view id) const {
    auto it = _itemContainers.find(id);
    return it == _itemContainers.end() ? nullptr : it->second.Get();
}

bool HomeCustomizationController::ParseSavedLevels(std::string_view text, std::vector<ItemKeyLevel>& out,
                                                   std::string* error) {
    // Parsing into a local leaves `out` unchanged on failure; LoadProgress relies on this to go on
    // with an empty list.
    SavedLevelsRecord wrapper;
    if (!Engine::JsonUtility::TryFromJson(text, wrapper, error)) return false;
    out = std::move(wrapper.Items);
    return true;
}

void HomeCustomizationController::LoadProgress() {
    const std::string saved = Engine::PlayerPrefs::GetString(_saveProgressFileName, "");
    bool saveNow = saved.empty();
    _level.clear();
    if (!saved.empty()) {
        std::string error;
        if (!ParseSavedLevels(saved, _level, &error)) {
            // The broken text stays in the store until the next upgrade replaces it.
            Engine::Debug::LogError("Home: saved levels under '" + _saveProgressFileName + "' are unreadable (" +
                                    error + "); every unit starts unbuilt");
        }
    }
    // Every container has an entry, in container order; entries of units the scene no longer
    // holds are kept.
    if (Engine::Transform* root = _root.Get()) {
        // A save holding only A at 2, with containers A and B, becomes A at 2 and B at -1. The
        // search also sees entries added by this loop, so containers with the same name share one
        // entry.
        for (Engine::Transform* child : root->Children()) {
            const std::string& name = child->GetGameObject()->Name();
            const bool known = std::any_of(_level.begin(), _level.end(),
                                           [&](const ItemKeyLevel& e) { return e.Key == name; });
            if (!known) _level.push_back({name, -1});
        }
    }
    _unitLevel.clear();
    for (const ItemKeyLevel& entry : _level) _unitLevel[entry.Key] = entry.Level;
    // Comes after the map is filled, because SaveProgress takes its numbers from there.
    if (saveNow) SaveProgress();
}

// Keys and order come from _level, numbers from _unitLevel; a unit must be in the list for its
// level to be stored.
void HomeCustomizationController::SaveProgress() {
    for (ItemKeyLevel& entry : _level) entry.Level = UnitLevel(entry.Key);
    Engine::PlayerPrefs::SetString(_saveProgressFileName, JsonHelper::ToJson(_level));
    Engine::PlayerPrefs::Save();
}

void HomeCustomizationController::CreateContainers() {
    Engine::RectTransform* hudContainer = _hudContainer.Get();
    DestroyChildren(hudContainer);
    _itemContainers.clear();
    _houseUnits.clear();
    for (const HouseUnit& unit : _config.HouseUnits) _houseUnits[unit.UniqueId] = unit;
    if (Engine::Transform* root = _root.Get())
        for (Engine::Transform* child : root->Children()) _itemContainers[child->GetGameObject()->Name()] = child;
    // Needs both maps filled above, since it looks up units and containers. It comes before the
    // early return so that models appear even when there is no indicator container or template.
    RestoreSceneView();
    Engine::Transform* root = _root.Get();
    if (!root || !hudContainer || _hudTemplate.empty()) return;
    for (Engine::Transform* child : root->Children()) {
        Engine::GameObject* hudGo = GetWorld().Instantiate(_hudTemplate, hudContainer);
        if (!hudGo) continue;  // unknown template, logged by the world
        hudGo->SetActive(false);
        Engine::Transform* t = hudGo->GetTransform();
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalRotation(Engine::Quaternion{});
        t->SetLocalScale({1, 1, 1});
        if (auto* hud = hudGo->GetComponent<UIHomeUnitHud>())
            hud->Init(child->GetGameObject()->Name(), hudContainer, this, nullptr);
    }
}

void HomeCustomizationController::RestoreSceneView() {
    for (const ItemKeyLevel& entry : _level) {
        // Makes the map follow the list, so the list has to be current here; SaveProgress brings
        // it up to date after an upgrade.
        _unitLevel[entry.Key] = entry.Level;
        const HouseUnit* unit = GetUnit(entry.Key);
        Engine::Transform* container = ItemContainer(entry.Key);
        if (!unit || !container || unit->Levels.empty() || entry.Level < 0) continue;
        // A level past the end (the asset lost levels) shows the last model.
        const int32_t shown = std::min<int32_t>(entry.Level, static_cast<int32_t>(unit->Levels.size()) - 1);
        // An additive unit at level 2 gets models 0, 1 and 2 side by side, next to whatever the
        // container already holds. Other units have the container cleared and get model 2 alone.
        if (unit->IsAddative) {
            for (int32_t l = 0; l <= shown; ++l)
                if (HouseUpgradeItem* item = CreateItem(unit->Levels[static_cast<size_t>(l)].ItemTemplate, container))
                    item->ForceVisible(true);
        } else {
            DestroyChildren(container);
            if (HouseUpgradeItem* item = CreateItem(unit->Levels[static_cast<size_t>(shown)].ItemTemplate, container))
                item->ForceVisible(true);
        }
    }
    if (Engine::RectTransform* huds = _hudContainer.Get())
        for (UIHomeUnitHud* hud : huds->GetGameObject()->GetComponentsInChildren<UIHomeUnitHud>(true))
            hud->ReceiveMessage("UpdateView");
}

// A null result does not always mean that nothing was built: a template without a HouseUpgradeItem
// still leaves its copy in the container. Position and rotation are reset, while the scale is left
// as instantiated.
HouseUpgradeItem* HomeCustomizationController::CreateItem(const std::string& itemTemplate,
                                                          Engine::Transform* unitContainer) {
    if (itemTemplate.empty() || !unitContainer) return nullptr;
    Engine::GameObject* go = GetWorld().Instantiate(itemTemplate, unitContainer);
    if (!go) return nullptr;
    go->GetTransform()->SetLocalPosition({0, 0, 0});
    go->GetTransform()->SetLocalRotation(Engine::Quaternion{});
    HouseUpgradeItem* item = go->GetComponentInChildren<HouseUpgradeItem>(true);
    if (item) item->Intialize(this);
    return item;
}

void HomeCustomizationController::Upgrade(std::string_view unitId) {
    const HouseUnit* unit = GetUnit(unitId);
    if (!unit) return;
    const int32_t n = GetNextLevel(unitId);
    // An unbuilt unit has n = 0 and builds Levels[0]. A finished unit stops here, as does one
    // whose stored level is below -1.
    if (n >= static_cast<int32_t>(unit->Levels.size()) || n < 0) return;
    // These copies keep the steps below independent of the caller's string and of the unit
    // pointer.
    const std::string id(unitId);
    const std::string itemTemplate = unit->Levels[static_cast<size_t>(n)].ItemTemplate;
    const bool additive = unit->IsAddative;
    Engine::Transform* container = ItemContainer(id);
    // A model already on its way out (destroyed this frame) does not count.
    HouseUpgradeItem* existing = nullptr;
    if (container)
        for (HouseUpgradeItem* item : container->GetGameObject()->GetComponentsInChildren<HouseUpgradeItem>(true))
            if (!item->GetGameObject()->IsDestroying()) {
                existing = item;
                break;
            }
    HouseUpgradeCamera* camera = _upgradeCamera.Get();
    // Falls back to the default view when there is no model or the model has no camera target of
    // its own.
    auto focusOf = [this](HouseUpgradeItem* item) {
        Engine::Transform* focus = item ? item->CameraTarget() : nullptr;
        return focus ? focus : _cameraTarget.Get();
    };

    // Earlier models stay in place and just the new one pops in, with the camera on it.
    if (existing && additive) {
        HouseUpgradeItem* created = CreateItem(itemTemplate, container);
        if (camera) camera->DoFocus(focusOf(created));
        if (created) created->SetVisible(true);
        _unitLevel[id] = n;
        SaveProgress();
        return;
    }
    if (existing) {
        // The camera goes to the old model's target, because the new model is created further
        // down.
        if (camera) camera->DoFocus(focusOf(existing));
        // Zero scale hides the old model at once, without waiting for its destruction, and stops
        // tweens still running on its children.
        existing->ForceVisible(false);
        DestroyChildren(container);
    } else if (!additive) {
        // No live model was found, but the container may hold other objects; a unit that is not
        // additive clears them, an additive one keeps them.
        DestroyChildren(container);
    }
    // A first build and a replacement both appear at full scale immediately; the animated pop-in
    // belongs to the additive branch.
    if (HouseUpgradeItem* created = CreateItem(itemTemplate, container)) created->ForceVisible(true);
    // The level counts even when CreateItem returned null, so a level with an empty template is
    // still a step that can be passed.
    _unitLevel[id] = n;
    SaveProgress();
}

}  // namespace Game
