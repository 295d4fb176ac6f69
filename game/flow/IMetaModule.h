#pragma once

namespace Game {

class ModuleConfig;

// A piece of meta game logic kept in the game manager's registry by type. The typed parts
// (GetConfig<T>, Register<T>) live in MetaModule, since templates cannot be virtual.
class IMetaModule {
public:
    virtual ~IMetaModule() = default;
    virtual ModuleConfig* Config() const = 0;
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual void OnRegistrationSucces() = 0;
    virtual void OnRelease() = 0;
    virtual void OnUpdate() = 0;
};

}  // namespace Game
