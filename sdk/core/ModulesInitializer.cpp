/*
 * Collects module initializers while the SDK installs, then runs their start-up routines one at a
 * time in ModuleType order. Each module installer adds itself through
 * AbstractModuleInstaller::Install, which has to happen before InitializeAllModules begins,
 * because later additions are refused. A module that fails is logged and the walk goes on, and the
 * post-initialization step comes after the whole walk.
 */
#include "sdk/core/ModulesInitializer.h"

#include <fmt/core.h>

#include "sdk/core/InitObserver.h"
#include "sdk/core/Logger.h"
#include "sdk/core/Orvix.h"

namespace OrvixSDK {

bool ModulesInitializer::AddInitializer(std::shared_ptr<IModuleInitializer> initializer) {
    if (_done) {
        SdkLog().LogError("Cannot add module initializer, when modules already initialized.");
        return false;
    }
    if (!initializer) {
        SdkLog().LogError("Initializer cannot be null.");
        return false;
    }
    const ModuleType type = initializer->Module();
    // One initializer per module type: the first one stays and a duplicate is refused.
    if (_initializers.count(type)) {
        SdkLog().LogError(fmt::format("{} initializer already added!", ModuleTypeName(type)));
        return false;
    }
    if (_running) {
        // The sequence walks a snapshot; a module joining mid-way would silently never start.
        SdkLog().LogError("Cannot add module initializer, when modules already initialized.");
        return false;
    }
    _initializers.emplace(type, std::move(initializer));
    return true;
}

// A module is active unless it was switched off explicitly, so a type with no entry counts as
// active.
bool ModulesInitializer::IsActive(ModuleType type) const {
    auto it = _active.find(type);
    return it == _active.end() || it->second;
}

bool ModulesInitializer::IsModuleInitialized(ModuleType type) const {
    auto it = _initializers.find(type);
    if (it != _initializers.end()) return IsActive(type) && it->second->IsInitialized();
    return IsActive(type);
}

// Refused once the module has initialized. The walk reads the flag when a module's turn comes, so
// an earlier module can still switch off a later one; a routine already under way is not stopped
// by this.
bool ModulesInitializer::TrySetModuleActive(ModuleType type, bool isActive) {
    auto it = _initializers.find(type);
    if (it != _initializers.end() && it->second->IsInitialized()) return false;
    _active[type] = isActive;
    return true;
}

Engine::Routine ModulesInitializer::InitializeAllModules() {
    if (_done || _running) co_return;
    _running = true;
    std::shared_ptr<IInitObserver> observer = Orvix::ServiceLocator().Resolve<IInitObserver>();
    // With no initializers the step is never used (nothing is iterated).
    const float step = _initializers.empty() ? 0.0f : 1.0f / static_cast<float>(_initializers.size());
    float progress = 0;
    // Copy: the map must not change under the walk (AddInitializer refuses while running).
    std::vector<std::shared_ptr<IModuleInitializer>> order;
    for (auto& [type, init] : _initializers) order.push_back(init);
    for (auto& init : order) {
        const ModuleType type = init->Module();
        // Skipped modules add no progress step; the final 1.0 closes the gap. With four
        // initializers and one inactive, listeners get 0.25, 0.5, 0.75 and then 1.0.
        if (init->IsInitialized() || !IsActive(type)) continue;
        const float start = observer ? observer->CurrentTime() : 0.0f;
        SdkLog().LogInfo(fmt::format("{} Module Initialization", ModuleTypeName(type)));
        // A module that throws, when asked for its routine or anywhere inside it (nested
        // routines pass their exceptions up), must not stop the sequence: it is logged with the
        // module's name and the next one starts.
        try {
            co_await init->Initialize();
        } catch (const std::exception& e) {
            ReportModuleFailure(type, "initialization", e.what());
        } catch (...) {
            ReportModuleFailure(type, "initialization", nullptr);
        }
        progress += step;
        // The module's own flag decides, not the absence of an exception: one that marked itself
        // initialized and then threw is still announced as initialized.
        if (!init->IsInitialized()) {
            SdkLog().LogError(fmt::format("{} Module Initialization ended without initializing the module",
                                          ModuleTypeName(type)));
            _progress.Invoke(progress);
            continue;
        }
        if (observer) observer->SetModuleInitTime(type, start);
        _progress.Invoke(progress);
        _onModuleInitialized.Invoke(type);
    }
    _progress.Invoke(1.0f);
    // Runs for the whole snapshot, including modules that were skipped or failed, so
    // PostInitialize cannot assume its own Initialize succeeded. _running is still set here, so
    // AddInitializer keeps refusing.
    for (auto& init : order) {
        try {
            init->PostInitialize();
        } catch (const std::exception& e) {
            ReportModuleFailure(init->Module(), "post-initialization", e.what());
        } catch (...) {
            ReportModuleFailure(init->Module(), "post-initialization", nullptr);
        }
    }
    _running = false;
    _done = true;
}

void ModulesInitializer::ReportModuleFailure(ModuleType type, const char* step, const char* what) {
    SdkLog().LogError(fmt::format("{} Module {} failed: {}", ModuleTypeName(type), step,
                                  what ? what : "unknown exception"));
}

void ModulesInitializerInstaller::Install() {
    ServiceLocator()->Bind<IModulesInitializer>().AsSingleton<ModulesInitializer>();
}

void AbstractModuleInstaller::Install() {
    // The settings switch comes before IsModuleNeedToBeInstalled, so a module that is switched off
    // is never asked.
    if (!SettingsAssets::Get<CoreSettings>()->IsModuleEnabled(Module())) {
        SdkLog().LogInfo(fmt::format("{} module is switched off in CoreSettings: not installed",
                                     ModuleTypeName(Module())));
        return;
    }
    if (!IsModuleNeedToBeInstalled()) return;
    // Services are bound before the module joins the sequence, so they are in place when its
    // Initialize runs.
    InstallModule();
    auto modules = ServiceLocator()->Resolve<IModulesInitializer>();
    if (!modules) {
        SdkLog().LogError("No modules initializer bound: " + std::string(ModuleTypeName(Module())) +
                          " will not start");
        return;
    }
    // The pointer shares ownership of this installer, so the installer lives as long as the
    // sequence holds it. shared_from_this() requires that the installer is already owned by a
    // shared_ptr; otherwise it throws.
    modules->AddInitializer(std::shared_ptr<IModuleInitializer>(shared_from_this(), this));
}

}  // namespace OrvixSDK
