/*
 * Runs the cycle of levels: restores the player's level index, picks a level for it, builds the
 * level object and reacts to its events. Initialize fills the progression list, so it has to run
 * before CreateCurrentLevel can choose from it. The current index is the shared state: level
 * completion advances it, the profile stores it and analytics receives it on each change. Stage
 * events from the level lead either to its next stage or to CompleteLevel, which saves the index
 * and tells the listeners.
 */
#include "game/flow/BaseGameManager.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Trace.h"

#include "game/flow/BaseLevel.h"
#include "game/flow/LevelStage.h"
#include "game/foundation/TransformEx.h"
#include "game/meta/PlayerProfileSystem.h"
#include "sdk/analytics/AnalyticsConstants.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/core/Orvix.h"

namespace Game {

// Null when there is no manager. The pointer leads into the manager itself, so it must not be kept
// beyond the manager's life.
const GameConfig* BaseGameManager::Config() {
    BaseGameManager* manager = Instance();
    return manager ? &manager->_gameConfig : nullptr;
}

const GameConfig& BaseGameManager::ConfigOrDefaults() {
    static const GameConfig defaults;
    const GameConfig* config = Config();
    return config ? *config : defaults;
}

void BaseGameManager::Awake() {
    // Set before the profile is loaded and OnAwake runs, so that code reached from there can
    // already find the manager.
    _instance = Engine::Ref<BaseGameManager>(this);
    if (PlayerProfileSystem* profile = _profileSystem.Get()) {
        profile->Initialize();
        profile->LoadProgress();
        if (PlayerData* data = profile->PlayerProfile())
            SetPlayerLevelAnalyticsParameter(data->GameInfo.CurrentLevelID);
    }
    OnAwake();
    // Without a signed EULA the levels are not set up here, and Initialize has to be called later.
    if (GameSettingsManager::IsEulaSigned()) Initialize();
}

void BaseGameManager::Initialize() {
    // Start-up may ask twice (the EULA flag after OnAwake): the levels are set up and the
    // first level is created only once.
    if (_managerInitialized) return;
    // Set before the work, so a request made from within SetupLevels or OnInitialize returns at
    // once.
    _managerInitialized = true;
    if (PlayerProfileSystem* profile = _profileSystem.Get()) profile->LoadProgress();
    SetupLevels();
    OnInitialize();
}

void BaseGameManager::SetupLevels() {
    // With no profile, or no data in it, the game starts at index 0.
    int32_t stored = 0;
    if (PlayerProfileSystem* profile = _profileSystem.Get())
        if (PlayerData* data = profile->PlayerProfile()) stored = data->GameInfo.CurrentLevelID;
    SetCurrentLevelID(stored);
    _progressionLevels.clear();
    _loopedLevels.clear();
    // The looped list stays empty here; ChooseLevelConfig fills it when it is first needed.
    _progressionLevels = _gameConfig.BaseLevels.Levels;
}

void BaseGameManager::SetCurrentLevelID(int32_t id) {
    _currentLevelID = id;
    SetPlayerLevelAnalyticsParameter(id);
}

void BaseGameManager::StartGame() {
    if (BaseLevel* level = _currentLevel.Get()) level->StartLevel();
}

// A debug level comes first, then the progression list by index, then a random looped level. With
// 10 progression levels, indices 0 to 9 use the list and 10 goes on to the looped pool, as does a
// negative index. Null means that nothing is left to choose from.
const LevelConfig* BaseGameManager::ChooseLevelConfig() {
    if (const LevelConfig* debug = _gameConfig.GetDebugLevel()) return debug;
    if (_currentLevelID >= 0 && static_cast<size_t>(_currentLevelID) < _progressionLevels.size())
        return &_progressionLevels[static_cast<size_t>(_currentLevelID)];
    // Levels are drawn without being put back: from a pool of three, each comes up once before the
    // pool is refilled. The last of one round may be the first of the next.
    if (_loopedLevels.empty()) _loopedLevels = _gameConfig.LoopLevels.Levels;
    if (_loopedLevels.empty()) return nullptr;
    const int index = Engine::Random::Range(0, static_cast<int>(_loopedLevels.size()));
    // Copied before the erase, which would leave a reference into the list pointing at another
    // element or past the end. The member keeps the returned pointer valid until the next draw.
    _chosenLevel = _loopedLevels[static_cast<size_t>(index)];
    _loopedLevels.erase(_loopedLevels.begin() + index);
    return &_chosenLevel;
}

void BaseGameManager::CreateCurrentLevel() {
    if (BaseLevel* old = _currentLevel.Get()) {
        // The events are cleared first, so the outgoing level cannot reach its old handlers while
        // it is being destroyed.
        old->ClearLevelEvents();
        GetWorld().Destroy(old->GetGameObject());
    }
    // Each early return below leaves this null, and StartGame then does nothing.
    _currentLevel = nullptr;

    const LevelConfig* chosen = ChooseLevelConfig();
    if (!chosen) {
        Engine::Debug::LogError("[GameManager] No level to create: the level lists are empty.");
        return;
    }
    // A copy of its own, since the pointer leads into members that another draw or set-up, started
    // from a handler, would change.
    const LevelConfig config = *chosen;

    Engine::Transform* container = _levelContainer.Get();
    TransformEx::Clear(container);
    Engine::GameObject* go = GetWorld().Instantiate(config.LevelTemplate, container, false);
    if (!go) return;  // unknown template, logged by the world
    Engine::Transform* t = go->GetTransform();
    t->SetLocalPosition(Engine::Vector3{0, 0, 0});
    t->SetLocalRotation(Engine::Quaternion{});
    t->SetLocalScale(Engine::Vector3{1, 1, 1});
    BaseLevel* level = go->GetComponent<BaseLevel>();
    if (!level) {
        Engine::Debug::LogError("[GameManager] Level template '" + config.LevelTemplate +
                                "' has no level component.");
        // Otherwise an object with no level component would stay in the container.
        GetWorld().Destroy(go);
        return;
    }

    _currentLevel = level;
    level->Initialize(config);
    SubscribeLevelEvents(*level);
    SaveLevelIndex();
    if (Engine::Trace::Enabled())
        Engine::Trace::Write(
            "level", {{"event", "created"}, {"index", CurrentLevelID()}, {"template", config.LevelTemplate}});
    // Raised last, so listeners receive a level that is initialized, wired to the manager and
    // saved in the profile.
    _onLevelCreated->Invoke(*level);
}

void BaseGameManager::SubscribeLevelEvents(BaseLevel& level) {
    // The level's events are cleared when it is replaced; the handlers hold the manager weakly.
    Engine::Ref<BaseGameManager> self(this);
    level.OnLevelComplete().SubscribeForever([self](BaseLevel&) {
        // From index 4 this gives 5. Nothing is saved here; CompleteLevel and CreateCurrentLevel
        // write the index to the profile.
        if (BaseGameManager* m = self.Get()) m->SetCurrentLevelID(m->_currentLevelID + 1);
    });
    level.OnStageComplete().SubscribeForever([self](LevelStage& stage) {
        BaseGameManager* m = self.Get();
        BaseLevel* owner = stage.Parent();
        if (!m || !owner) return;
        if (owner->HasMoreStages())
            owner->SetupNextStage({});
        else
            m->CompleteLevel(*owner);
    });
    level.OnStageFailed().SubscribeForever([self](LevelStage& stage) {
        if (BaseGameManager* m = self.Get()) m->FailStage(stage);
    });
}

void BaseGameManager::SaveLevelIndex() {
    PlayerProfileSystem* profile = _profileSystem.Get();
    if (!profile) return;
    if (PlayerData* data = profile->PlayerProfile()) {
        data->GameInfo.CurrentLevelID = _currentLevelID;
        profile->SaveProgress();
    }
}

void BaseGameManager::LevelStarted(BaseLevel& level) {
    ProcessLevelStart(level);
    _onLevelStart->Invoke(level);
}

void BaseGameManager::CompleteLevel(BaseLevel& level) {
    ProcessLevelComplete(level);
    // Saved before the event, so a listener that reads the profile or creates the next level finds
    // the index already stored.
    SaveLevelIndex();
    _onLevelComplete->Invoke(level);
}

// The index stays as it is. Creating the level again repeats a progression level, whereas past the
// progression list a new looped level is drawn.
void BaseGameManager::FailLevel(BaseLevel& level) {
    ProcessLevelFailed(level);
    _onLevelFailed->Invoke(level);
}

void BaseGameManager::FailStage(LevelStage& stage) {
    ProcessStageFailed(stage);
    _onStageFailed->Invoke(stage);
}

void BaseGameManager::CompleteStage(LevelStage& stage) {
    ProcessStageComplete(stage);
    _onStageComplete->Invoke(stage);
}

void BaseGameManager::SetPlayerLevelAnalyticsParameter(int32_t levelId) {
    using namespace OrvixSDK::Module::Analytics;
    auto registry = OrvixSDK::Orvix::ServiceLocator().Resolve<IAnalyticsGlobalParametersRegistry>();
    if (!registry) return;
    // The index counts from 0 and analytics from 1, so index 0 is reported as 1. Widening to 64
    // bits before the addition keeps the largest index from overflowing.
    registry->Set(AnalyticsConstants::GlobalParameters::PlayerLevel, static_cast<int64_t>(levelId) + 1,
                  AnalyticsServicesMask::Minimal);
}

}  // namespace Game
