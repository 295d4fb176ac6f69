#pragma once

#include <map>
#include <memory>

#include "platform/engine/Routine.h"
#include "sdk/core/ModuleType.h"
#include "sdk/core/SdkEvent.h"
#include "sdk/core/ServiceLocator.h"

namespace OrvixSDK {

// One SDK module's start-up: a routine, then a step after every module has started.
class IModuleInitializer {
public:
    virtual ~IModuleInitializer() = default;
    virtual bool IsInitialized() const = 0;
    virtual ModuleType Module() const = 0;
    virtual Engine::Routine Initialize() = 0;
    virtual void PostInitialize() = 0;
};

// Starts the registered modules in order and reports each one and the overall progress.
class IModulesInitializer {
public:
    virtual ~IModulesInitializer() = default;
    virtual SdkEvent<ModuleType>& OnModuleInitialized() = 0;
    virtual SdkEvent<float>& ModuleInitializationProgress() = 0;
    virtual bool AddInitializer(std::shared_ptr<IModuleInitializer> initializer) = 0;
    virtual Engine::Routine InitializeAllModules() = 0;
    virtual bool IsModuleInitialized(ModuleType type) const = 0;
    virtual bool TrySetModuleActive(ModuleType type, bool isActive) = 0;
};

// Runs the modules' start-up routines one after another in ModuleType order.
class ModulesInitializer final : public IModulesInitializer {
public:
    SdkEvent<ModuleType>& OnModuleInitialized() override { return _onModuleInitialized; }
    SdkEvent<float>& ModuleInitializationProgress() override { return _progress; }
    bool AddInitializer(std::shared_ptr<IModuleInitializer> initializer) override;
    Engine::Routine InitializeAllModules() override;
    // A stored module counts as initialized once its routine has finished; a module without an
    // initializer counts as initialized unless it was set inactive.
    bool IsModuleInitialized(ModuleType type) const override;
    bool TrySetModuleActive(ModuleType type, bool isActive) override;
    bool IsDone() const { return _done; }

private:
    bool IsActive(ModuleType type) const;
    static void ReportModuleFailure(ModuleType type, const char* step, const char* what);

    SdkEvent<ModuleType> _onModuleInitialized;
    SdkEvent<float> _progress;
    std::map<ModuleType, std::shared_ptr<IModuleInitializer>> _initializers;  // sorted by value
    std::map<ModuleType, bool> _active;
    bool _running = false;
    bool _done = false;
};

// Binds IModulesInitializer as a singleton ModulesInitializer; installs at once.
class ModulesInitializerInstaller final : public AbstractServiceInstaller {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Instant; }

protected:
    void Install() override;
};

// Base of every module installer: installs the module's services and joins the module sequence.
class AbstractModuleInstaller : public AbstractServiceInstaller,
                                public IModuleInitializer,
                                public std::enable_shared_from_this<AbstractModuleInstaller> {
public:
    InstallerPriority Priority() const override { return InstallerPriority::Module; }
    bool IsInitialized() const override { return _isInitialized; }
    void PostInitialize() override {}
    virtual bool IsModuleNeedToBeInstalled() const { return true; }

protected:
    // Skipped (and logged) when the module's switch in CoreSettings is off, and skipped when the
    // module need not be installed; otherwise InstallModule() and then AddInitializer on the
    // locator's IModulesInitializer.
    void Install() final;
    virtual void InstallModule() = 0;
    void SetInitialized() { _isInitialized = true; }

private:
    bool _isInitialized = false;
};

}  // namespace OrvixSDK
