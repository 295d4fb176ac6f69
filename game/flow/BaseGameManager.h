#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/flow/BaseLevel.h"
#include "game/flow/GameSettingsManager.h"
#include "game/flow/IMetaModule.h"
#include "game/foundation/GameConfig.h"
#include "game/meta/PlayerProfileSystem.h"
#include "platform/engine/Engine.h"

namespace Game {

// The game's root component: owns the configuration and the current level, chooses which
// level comes next, creates and replaces level instances, relays level events and keeps the
// registry of meta modules. GameManager wires this game's subsystems on top of it.
class BaseGameManager : public Engine::Component {
public:
    static BaseGameManager* Instance() { return _instance.Get().Get(); }
    // The configuration of the current manager, or null before one exists.
    static const GameConfig* Config();
    // The current manager's configuration, or the built-in defaults before one exists.
    static const GameConfig& ConfigOrDefaults();

    // Level events; only created and start fire in this game (levels end through their own
    // win and fail paths).
    static Engine::Event<BaseLevel&>& OnLevelCreated() { return _onLevelCreated.Get(); }
    static Engine::Event<BaseLevel&>& OnLevelStart() { return _onLevelStart.Get(); }
    static Engine::Event<BaseLevel&>& OnLevelComplete() { return _onLevelComplete.Get(); }
    static Engine::Event<BaseLevel&>& OnLevelFailed() { return _onLevelFailed.Get(); }
    static Engine::Event<LevelStage&>& OnStageComplete() { return _onStageComplete.Get(); }
    static Engine::Event<LevelStage&>& OnStageFailed() { return _onStageFailed.Get(); }

    // ---- scene wiring ----
    PlayerProfileSystem* ProfileSystem() const { return _profileSystem.Get(); }
    void SetProfileSystem(PlayerProfileSystem* system) { _profileSystem = system; }
    const GameConfig& GetGameConfig() const { return _gameConfig; }
    void SetGameConfig(GameConfig config) { _gameConfig = std::move(config); }
    Engine::Transform* LevelContainer() const { return _levelContainer.Get(); }
    void SetLevelContainer(Engine::Transform* container) { _levelContainer = container; }

    BaseLevel* CurrentLevel() const { return _currentLevel.Get(); }
    int32_t CurrentLevelID() const { return _currentLevelID; }
    // Loop levels still to be played in this cycle.
    const std::vector<LevelConfig>& LoopedLevels() const { return _loopedLevels; }

    // ---- module registry ----
    // Adds the module under T unless T already has one: the first registration wins.
    template <class T>
    static void RegisterModule(std::shared_ptr<IMetaModule> module) {
        if (!module) return;
        _services->try_emplace(std::type_index(typeid(T)), std::move(module));
    }
    // The module registered under T as a T, or null when there is none or it is not a T.
    template <class T>
    static T* GetModule() {
        auto it = _services->find(std::type_index(typeid(T)));
        return it == _services->end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // ---- flow ----
    // Loads the levels and runs OnInitialize; a second call does nothing.
    void Initialize();
    // Starts the current level, if there is one (the start button, once the camera arrived).
    void StartGame();
    // Replaces the current level with the next one (debug level, progression or loop) and
    // saves the level index.
    void CreateCurrentLevel();
    // Called by the level when it starts.
    void LevelStarted(BaseLevel& level);
    void CompleteLevel(BaseLevel& level);
    void FailLevel(BaseLevel& level);
    void FailStage(LevelStage& stage);
    void CompleteStage(LevelStage& stage);

    // Sets the "player_level" analytics parameter to levelId + 1 for the minimal services.
    static void SetPlayerLevelAnalyticsParameter(int32_t levelId);

protected:
    void Awake() override;

    virtual void ProcessLevelStart(BaseLevel& level) { (void)level; }
    virtual void OnAwake() {}
    virtual void OnInitialize() {}
    virtual void ProcessStageFailed(LevelStage& stage) { (void)stage; }
    virtual void ProcessStageComplete(LevelStage& stage) { (void)stage; }
    virtual void ProcessLevelFailed(BaseLevel& level) { (void)level; }
    virtual void ProcessLevelComplete(BaseLevel& level) { (void)level; }

    bool IsManagerInitialized() const { return _managerInitialized; }

private:
    void SetupLevels();
    void SetCurrentLevelID(int32_t id);
    const LevelConfig* ChooseLevelConfig();
    void SubscribeLevelEvents(BaseLevel& level);
    void SaveLevelIndex();

    Engine::Ref<PlayerProfileSystem> _profileSystem;
    GameConfig _gameConfig;
    Engine::Ref<Engine::Transform> _levelContainer;
    std::vector<LevelConfig> _progressionLevels;
    std::vector<LevelConfig> _loopedLevels;
    Engine::Ref<BaseLevel> _currentLevel;
    int32_t _currentLevelID = 0;
    LevelConfig _chosenLevel;  // the loop entry drawn last
    bool _managerInitialized = false;

    using Registry = std::unordered_map<std::type_index, std::shared_ptr<IMetaModule>>;
    inline static Engine::Static<Engine::Ref<BaseGameManager>> _instance{};
    inline static Engine::Static<Registry> _services{};
    inline static Engine::Static<Engine::Event<BaseLevel&>> _onLevelCreated{};
    inline static Engine::Static<Engine::Event<BaseLevel&>> _onLevelStart{};
    inline static Engine::Static<Engine::Event<BaseLevel&>> _onLevelComplete{};
    inline static Engine::Static<Engine::Event<BaseLevel&>> _onLevelFailed{};
    inline static Engine::Static<Engine::Event<LevelStage&>> _onStageComplete{};
    inline static Engine::Static<Engine::Event<LevelStage&>> _onStageFailed{};
};

}  // namespace Game
