/*
 * Keeps bindings by type, turns them into objects on request and runs the installers that create
 * them. A bind call finds or creates a binding, and the strategy then set on it is passed back to
 * the locator, which fires the waiting subscription for that type. Resolving goes either to the
 * binding of one exact type or across the bindings in binding order, converting each object to the
 * requested type. Installers wait for ProcessInstallers, except those with Instant priority, which
 * run as they are added. The type map holds plain pointers into the owning binding list, so the
 * two must change together.
 */
#include "sdk/core/ServiceLocator.h"

#include <algorithm>

#include "sdk/core/Logger.h"
#include "sdk/core/SdkEvent.h"

namespace OrvixSDK {

const char* ResolveStrategyName(ResolveStrategy strategy) {
    switch (strategy) {
        case ResolveStrategy::None:
            return "None";
        case ResolveStrategy::Singleton:
            return "Singleton";
        case ResolveStrategy::Transient:
            return "Transient";
        case ResolveStrategy::Method:
            return "Method";
        case ResolveStrategy::Instance:
            return "Instance";
        case ResolveStrategy::MultipleInstances:
            return "MultipleInstances";
    }
    // Reached only by a value outside the enumeration, since each named strategy returns above.
    return "";
}

// ---------------------------------------------------------------- bindings

bool BindInfoBase::CanBeUsedAs(TypeId type) const {
    // The cast table holds the bound type and the interfaces listed for it, transitively. A base
    // class that is not listed does not match, even though the object derives from it.
    for (auto& e : _casts)
        if (e.type == type) return true;
    return false;
}

// The setters call this last, so a listener that resolves the binding straight away sees its new
// strategy, factory and instances.
void BindInfoBase::Notify() {
    if (_listener) _listener->OnResolveStrategyDefined(*this);
}

void BindInfoBase::DefineSingleton(Factory create, bool lazy) {
    // Unlike Define, which replaces what was there, a singleton is accepted only on a binding
    // without a strategy. A refused call changes nothing and notifies nobody.
    if (_strategy != ResolveStrategy::None) {
        SdkLog().LogError("Singleton already registered for " + _typeName);
        return;
    }
    _strategy = ResolveStrategy::Singleton;
    _factory = std::move(create);
    // A lazy singleton stays null here and is built by the first ResolveErased; otherwise the
    // factory runs now, before the listener is told.
    _instance = lazy ? nullptr : _factory();
    Notify();
}

void BindInfoBase::Define(ResolveStrategy strategy, Factory factory, std::shared_ptr<void> instance) {
    _strategy = strategy;
    _factory = std::move(factory);
    _instance = std::move(instance);
    // Instances gathered by AddErased belong to the MultipleInstances strategy only, so they are
    // dropped when another strategy takes over.
    _instances.clear();
    Notify();
}

void BindInfoBase::AddErased(std::shared_ptr<void> instance) {
    // The first added instance discards any earlier strategy with its factory and object; later
    // ones only extend the list.
    if (_strategy != ResolveStrategy::MultipleInstances) {
        _factory = nullptr;
        _instance = nullptr;
        _strategy = ResolveStrategy::MultipleInstances;
    }
    // Pointers are compared by address, so adding a, a, b stores a, b. A null adds nothing, but
    // the strategy has still changed and the listener is still told.
    if (instance && std::find(_instances.begin(), _instances.end(), instance) == _instances.end())
        _instances.push_back(std::move(instance));
    Notify();
}

std::shared_ptr<void> BindInfoBase::ResolveErased() {
    switch (_strategy) {
        case ResolveStrategy::None:
            return nullptr;
        case ResolveStrategy::Singleton:
            // The object is kept after the first call, so later resolves return the same one. If
            // the factory returned null, the next resolve calls it again.
            if (!_instance) _instance = _factory();
            return _instance;
        case ResolveStrategy::Transient:
        case ResolveStrategy::Method:
            return _factory ? _factory() : nullptr;
        case ResolveStrategy::Instance:
            return _instance;
        case ResolveStrategy::MultipleInstances:
            SdkLog().LogError(std::string("No option to resolve single instance for ") + _typeName + " " +
                              ResolveStrategyName(_strategy));
            return nullptr;
    }
    return nullptr;
}

void BindInfoBase::ResolveManyErased(std::vector<std::shared_ptr<void>>& out) {
    if (_strategy == ResolveStrategy::MultipleInstances) {
        out.insert(out.end(), _instances.begin(), _instances.end());
        return;
    }
    // Null results are left out, so a binding without a strategy adds nothing. Objects already in
    // the output stay in front.
    if (auto one = ResolveErased()) out.push_back(std::move(one));
}

void BindInfoBase::ResolveAs(TypeId type, std::vector<std::shared_ptr<void>>& out) {
    const Detail::CastEntry* entry = nullptr;
    for (auto& e : _casts)
        if (e.type == type) entry = &e;
    if (!entry) return;
    // Objects are collected as the bound type first, because the cast function expects a pointer
    // to exactly that type and may shift the address to reach the interface.
    std::vector<std::shared_ptr<void>> mine;
    ResolveManyErased(mine);
    for (auto& p : mine) {
        auto cast = entry->cast(p);
        // Entries in the output have all been converted to the same type, so equal addresses mean
        // the same object. One object bound under two types is therefore listed once.
        if (cast && std::find(out.begin(), out.end(), cast) == out.end()) out.push_back(std::move(cast));
    }
}

// ---------------------------------------------------------------- locator

ServiceLocator::~ServiceLocator() {
    // Bindings made by installers may refer to installer state: drop the objects first.
    _bindSubscribers.clear();
    // Emptied before the bindings go, so a lookup by type cannot return a binding already
    // destroyed. The loop below then releases the newest binding first.
    _byType.clear();
    while (!_bindings.empty()) _bindings.pop_back();
    _installers.clear();
}

BindInfoBase& ServiceLocator::BindErased(TypeId type, BindFactory make) {
    // An existing binding is returned whatever its strategy, so binding a type twice configures
    // the same handle.
    if (auto it = _byType.find(type); it != _byType.end()) return *it->second;
    _bindings.push_back(make(this));
    BindInfoBase* b = _bindings.back().get();
    // Each binding is allocated on its own, so this pointer stays valid when the list grows and
    // ends only with UnBindErased or the locator.
    _byType[type] = b;
    return *b;
}

void ServiceLocator::UnBindErased(TypeId type) {
    auto it = _byType.find(type);
    if (it == _byType.end()) return;
    BindInfoBase* b = it->second;
    _byType.erase(it);
    std::erase_if(_bindings, [b](const std::unique_ptr<BindInfoBase>& p) { return p.get() == b; });
}

BindInfoBase* ServiceLocator::FindErased(TypeId type) {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

void ServiceLocator::ResolveAllErased(TypeId type, std::vector<std::shared_ptr<void>>& out, bool firstOnly) {
    // Resolving a lazy singleton may bind more: walk by index over the bindings that exist now.
    const size_t n = _bindings.size();
    // The second test ends the walk if resolving has unbound something and shortened the list.
    for (size_t i = 0; i < n && i < _bindings.size(); ++i) {
        if (!_bindings[i]->CanBeUsedAs(type)) continue;
        _bindings[i]->ResolveAs(type, out);
        // A matching binding that yields no object does not end the search; the first one that
        // does yield ends it.
        if (firstOnly && !out.empty()) return;
    }
}

void ServiceLocator::AddInstallerErased(TypeId type, const std::string& typeName,
                                        std::shared_ptr<IServiceInstaller> installer) {
    if (!installer) {
        SdkLog().LogError("Installer cannot be null.");
        return;
    }
    // Installers are unique by concrete type, so a second object of the same type is refused even
    // if it is configured differently.
    if (std::find(_installerTypes.begin(), _installerTypes.end(), type) != _installerTypes.end()) {
        SdkLog().LogError("Installer already added: " + typeName);
        return;
    }
    _installerTypes.push_back(type);
    _installers.push_back(std::make_unique<InstallerInfo>(std::move(installer), typeName));
    InstallerInfo& info = *_installers.back();
    // The entry is stored before it runs, so an Instant installer can already be found, or
    // removed, from inside its own Install.
    if (info.Priority() == InstallerPriority::Instant) Install(info);
}

void ServiceLocator::RemoveInstallerErased(TypeId type) {
    for (size_t i = 0; i < _installerTypes.size(); ++i)
        if (_installerTypes[i] == type) {
            // Both lists are erased at the same index, because they are matched by position.
            _installerTypes.erase(_installerTypes.begin() + static_cast<long>(i));
            _installers.erase(_installers.begin() + static_cast<long>(i));
            return;
        }
}

void ServiceLocator::Install(InstallerInfo& info) {
    if (info.IsInstalled) return;
    // Set before the call, so a nested ProcessInstallers does not enter the same installer again.
    // An installer that throws also stays marked and is not retried.
    info.IsInstalled = true;
    // Keep the installer alive even if it removes itself while installing.
    std::shared_ptr<IServiceInstaller> installer = info.Installer;
    // A faulty installer must not stop the start-up: it is logged and the next one installs.
    try {
        installer->Install(*this);
    } catch (const std::exception& e) {
        SdkLog().LogError("Installer " + info.TypeName + " failed: " + e.what());
    } catch (...) {
        SdkLog().LogError("Installer " + info.TypeName + " failed: unknown exception");
    }
}

void ServiceLocator::ProcessInstallers() {
    std::vector<InstallerInfo*> pending;
    for (auto& info : _installers)
        if (!info->IsInstalled) pending.push_back(info.get());
    // For example, Default, Service, Module A, Module B run as Module A, Module B, Service,
    // Default. Installers added during the run are not in this list and wait for the next call,
    // unless they are Instant.
    std::stable_sort(pending.begin(), pending.end(), [](InstallerInfo* a, InstallerInfo* b) {
        return static_cast<int32_t>(a->Priority()) < static_cast<int32_t>(b->Priority());
    });
    for (InstallerInfo* info : pending) {
        // An installer may remove another one while this loop runs.
        bool stillStored =
            std::any_of(_installers.begin(), _installers.end(),
                        [info](const std::unique_ptr<InstallerInfo>& p) { return p.get() == info; });
        // A nested ProcessInstallers may have installed this entry already. The stored check comes
        // first so that a removed entry is not read.
        if (!stillStored || info->IsInstalled) continue;
        SdkLog().LogInfo("Install " + info->TypeName);
        Install(*info);
    }
}

void ServiceLocator::SubscribeToBindErased(TypeId type, const std::string& typeName,
                                           std::function<void(BindInfoBase&)> callback) {
    if (!callback) {
        SdkLog().LogError("Callback cannot be null.");
        return;
    }
    if (_bindSubscribers.count(type))
        SdkLog().LogWarning("Subscriber for type bind already added - overriding: " + typeName);
    // Each type has one subscriber, and a new one replaces the old. It waits for the next strategy
    // definition; one made earlier does not trigger it.
    _bindSubscribers[type] = std::move(callback);
}

void ServiceLocator::OnResolveStrategyDefined(BindInfoBase& bindInfo) {
    auto it = _bindSubscribers.find(bindInfo.Type());
    if (it == _bindSubscribers.end()) return;
    auto callback = std::move(it->second);
    // Removed before the call, so the callback fires once, can define a new strategy for the same
    // type without calling itself again, and can subscribe anew.
    _bindSubscribers.erase(it);
    try {
        callback(bindInfo);
    } catch (const std::exception& e) {
        Detail::ReportHandlerException(e.what());
    } catch (...) {
        Detail::ReportHandlerException(nullptr);
    }
}

}  // namespace OrvixSDK
