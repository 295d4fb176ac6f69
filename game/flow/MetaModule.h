#pragma once

#include <memory>

#include "game/flow/BaseGameManager.h"
#include "game/flow/IMetaModule.h"
#include "game/flow/ModuleConfig.h"

namespace Game {

// The usual meta module: keeps its configuration and registers itself under a type.
class MetaModule : public IMetaModule, public std::enable_shared_from_this<MetaModule> {
public:
    ModuleConfig* Config() const override { return _config.get(); }

    // The configuration as a T, or null when there is none or it is not a T.
    template <class T>
    T* GetConfig() const {
        return dynamic_cast<T*>(_config.get());
    }

    // Keeps cfg, registers this module under T (the first registration of a type wins), then
    // calls OnRegistrationSucces. The module must be owned by a shared_ptr.
    template <class T>
    void Register(std::shared_ptr<ModuleConfig> cfg) {
        _config = std::move(cfg);
        BaseGameManager::RegisterModule<T>(shared_from_this());
        OnRegistrationSucces();
    }

    void Release() override { OnRelease(); }
    void Update() override { OnUpdate(); }
    void OnRegistrationSucces() override {}
    void OnRelease() override {}
    void OnUpdate() override {}

private:
    std::shared_ptr<ModuleConfig> _config;
};

}  // namespace Game
