#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/TypeName.h"
#include "sdk/core/TypeId.h"

namespace OrvixSDK {

// When an installer runs: lower values first (ties in the order the installers were added).
enum class InstallerPriority : int32_t {
    Instant = 0,
    Module = 1,
    AnalyticsService = 2,
    Service = 3,
    AdvertisingService = 4,
    Default = 5,
    Debug = 6,
};

// How a binding makes its object: one shared instance, a new one per resolve, a factory
// method, a given instance, or several given instances.
enum class ResolveStrategy { None, Singleton, Transient, Method, Instance, MultipleInstances };
const char* ResolveStrategyName(ResolveStrategy strategy);

class BindInfoBase;

// Told when a binding gets its resolve strategy (the locator, for bind subscriptions).
class IBindListener {
public:
    virtual ~IBindListener() = default;
    virtual void OnResolveStrategyDefined(BindInfoBase& bindInfo) = 0;
};

namespace Detail {
// Converts a stored object (held as its bound type) to one of the types it can be used as.
using CastFn = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);
struct CastEntry {
    TypeId type;
    CastFn cast;
};

template <class R, class I>
std::shared_ptr<void> CastTo(const std::shared_ptr<void>& p) {
    return std::shared_ptr<I>(std::static_pointer_cast<R>(p));
}

template <class R, class T>
void CollectCasts(std::vector<CastEntry>& out);

template <class R, class... Is>
void CollectListed(std::vector<CastEntry>& out, TypeList<Is...>) {
    (CollectCasts<R, Is>(out), ...);
}

template <class R, class T>
void CollectCasts(std::vector<CastEntry>& out) {
    for (auto& e : out)
        if (e.type == TypeIdOf<T>()) return;
    out.push_back({TypeIdOf<T>(), &CastTo<R, T>});
    CollectListed<R>(out, typename InterfacesOf<T>::type{});
}

template <class T, class... Is>
constexpr bool AllBases(TypeList<Is...>) {
    return ((std::is_base_of_v<Is, T> && !std::is_same_v<Is, T>)&&...);
}

// Every type a T can be used as: T itself and, transitively, the interfaces it lists.
template <class T>
const std::vector<CastEntry>& CastTable() {
    static_assert(AllBases<T>(typename InterfacesOf<T>::type{}),
                  "every type in Interfaces must be a base class of the bound type");
    static const std::vector<CastEntry> table = [] {
        std::vector<CastEntry> t;
        CollectCasts<T, T>(t);
        return t;
    }();
    return table;
}
}  // namespace Detail

// A binding of one type, without the type. Objects are held as shared pointers to the bound
// type; objects the locator does not own (scene components) are held without ownership.
class BindInfoBase {
public:
    virtual ~BindInfoBase() = default;

    TypeId Type() const { return _type; }
    const std::string& TypeName() const { return _typeName; }
    ResolveStrategy Strategy() const { return _strategy; }
    bool CanBeUsedAs(TypeId type) const;

    std::shared_ptr<void> ResolveErased();
    // The binding's objects for ResolveMany: its instances, or the one resolved object.
    void ResolveManyErased(std::vector<std::shared_ptr<void>>& out);
    // The binding's objects seen as `type` (for ResolveAll); nothing when it cannot be used so.
    void ResolveAs(TypeId type, std::vector<std::shared_ptr<void>>& out);

protected:
    using Factory = std::function<std::shared_ptr<void>()>;
    BindInfoBase(TypeId type, const std::string& typeName, const std::vector<Detail::CastEntry>& casts,
                 IBindListener* listener)
        : _type(type), _typeName(typeName), _casts(casts), _listener(listener) {}

    void DefineSingleton(Factory create, bool lazy);
    void Define(ResolveStrategy strategy, Factory factory, std::shared_ptr<void> instance);
    void AddErased(std::shared_ptr<void> instance);

private:
    void Notify();

    TypeId _type;
    const std::string& _typeName;
    const std::vector<Detail::CastEntry>& _casts;
    IBindListener* _listener;
    ResolveStrategy _strategy = ResolveStrategy::None;
    Factory _factory;
    std::shared_ptr<void> _instance;
    std::vector<std::shared_ptr<void>> _instances;
};

// The fluent handle of a binding of T; every call returns the same handle.
template <class T>
class BindInfo final : public BindInfoBase {
public:
    BindInfo(IBindListener* listener)
        : BindInfoBase(TypeIdOf<T>(), Engine::TypeName<T>(), Detail::CastTable<T>(), listener) {}

    // One shared object, created on first resolve when lazy, at once otherwise. Logs an error and
    // keeps the old strategy when the binding already has one.
    template <class TImpl = T>
    BindInfo& AsSingleton(bool lazyInitiate = true) {
        static_assert(std::is_base_of_v<T, TImpl>, "the implementation must be a T");
        DefineSingleton([] { return std::shared_ptr<void>(std::shared_ptr<T>(std::make_shared<TImpl>())); },
                        lazyInitiate);
        return *this;
    }
    // A new object on every resolve.
    template <class TImpl = T>
    BindInfo& AsTransient() {
        static_assert(std::is_base_of_v<T, TImpl>, "the implementation must be a T");
        Define(
            ResolveStrategy::Transient,
            [] { return std::shared_ptr<void>(std::shared_ptr<T>(std::make_shared<TImpl>())); }, nullptr);
        return *this;
    }
    BindInfo& FromMethod(std::function<std::shared_ptr<T>()> getter) {
        Define(
            ResolveStrategy::Method,
            [g = std::move(getter)] { return g ? std::shared_ptr<void>(g()) : std::shared_ptr<void>(); },
            nullptr);
        return *this;
    }
    BindInfo& FromInstance(std::shared_ptr<T> instance) {
        Define(ResolveStrategy::Instance, nullptr, std::shared_ptr<void>(std::move(instance)));
        return *this;
    }
    // An object the locator does not own (a scene component); it must outlive the locator's use.
    BindInfo& FromInstance(T& instance) { return FromInstance(Unowned(instance)); }
    // Collects several objects for ResolveMany.
    BindInfo& AddInstance(std::shared_ptr<T> instance) {
        AddErased(std::shared_ptr<void>(std::move(instance)));
        return *this;
    }
    BindInfo& AddInstance(T& instance) { return AddInstance(Unowned(instance)); }

    std::shared_ptr<T> Resolve() { return std::static_pointer_cast<T>(ResolveErased()); }
    std::vector<std::shared_ptr<T>> ResolveMany() {
        std::vector<std::shared_ptr<void>> raw;
        ResolveManyErased(raw);
        std::vector<std::shared_ptr<T>> out;
        out.reserve(raw.size());
        for (auto& p : raw) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }

    static std::shared_ptr<T> Unowned(T& instance) {
        return std::shared_ptr<T>(std::shared_ptr<T>(), &instance);
    }
};

template <class T>
using IBindInfo = BindInfo<T>;

class IServiceLocator;

// Binds one module's or service's types into the locator when its turn comes.
class IServiceInstaller {
public:
    virtual ~IServiceInstaller() = default;
    virtual InstallerPriority Priority() const = 0;
    virtual void Install(IServiceLocator& locator) = 0;
};

// Keeps the locator it is installed into and calls its own Install().
class AbstractServiceInstaller : public IServiceInstaller {
public:
    void Install(IServiceLocator& locator) final {
        _serviceLocator = &locator;
        Install();
    }
    IServiceLocator* ServiceLocator() const { return _serviceLocator; }

protected:
    virtual void Install() = 0;

private:
    IServiceLocator* _serviceLocator = nullptr;
};

// An installer kept by the locator, with its type's name and whether it has run.
struct InstallerInfo {
    explicit InstallerInfo(std::shared_ptr<IServiceInstaller> installer, std::string typeName)
        : Installer(std::move(installer)), TypeName(std::move(typeName)) {}
    std::shared_ptr<IServiceInstaller> Installer;
    std::string TypeName;
    bool IsInstalled = false;
    InstallerPriority Priority() const { return Installer->Priority(); }
};

// The per-type service container. The type-erased operations are virtual; the typed front
// ends below call them.
class IServiceLocator {
public:
    virtual ~IServiceLocator() = default;

    // The binding of exactly T, created without a strategy when missing.
    template <class T>
    BindInfo<T>& Bind() {
        return static_cast<BindInfo<T>&>(
            BindErased(TypeIdOf<T>(), [](IBindListener* l) -> std::unique_ptr<BindInfoBase> {
                return std::make_unique<BindInfo<T>>(l);
            }));
    }
    template <class T>
    BindInfo<T>& Bind(std::shared_ptr<T> instance) {
        return Bind<T>().FromInstance(std::move(instance));
    }
    template <class T>
    BindInfo<T>& Bind(T& instance) {
        return Bind<T>().FromInstance(instance);
    }
    template <class T>
    void UnBind() {
        UnBindErased(TypeIdOf<T>());
    }
    // The object of the binding of exactly T; null when there is none (no log).
    template <class T>
    std::shared_ptr<T> Resolve() {
        BindInfoBase* b = FindErased(TypeIdOf<T>());
        return b ? static_cast<BindInfo<T>*>(b)->Resolve() : nullptr;
    }
    // The first of ResolveAll<T>(), or null.
    template <class T>
    std::shared_ptr<T> ResolveInterface() {
        std::vector<std::shared_ptr<void>> raw;
        ResolveAllErased(TypeIdOf<T>(), raw, true);
        return raw.empty() ? nullptr : std::static_pointer_cast<T>(raw.front());
    }
    // The objects of every binding whose bound type can be used as T, in binding order.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll() {
        std::vector<std::shared_ptr<void>> raw;
        ResolveAllErased(TypeIdOf<T>(), raw, false);
        return Typed<T>(raw);
    }
    // The instances of the binding of exactly T when there is one, else ResolveAll<T>().
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveMany() {
        if (BindInfoBase* b = FindErased(TypeIdOf<T>())) return static_cast<BindInfo<T>*>(b)->ResolveMany();
        return ResolveAll<T>();
    }

    template <class TInstaller>
    void AddInstaller(std::shared_ptr<TInstaller> installer) {
        static_assert(std::is_base_of_v<IServiceInstaller, TInstaller> && !std::is_abstract_v<TInstaller>,
                      "pass the installer as its concrete type");
        AddInstallerErased(TypeIdOf<TInstaller>(), Engine::TypeName<TInstaller>(), std::move(installer));
    }
    template <class TInstaller>
    void RemoveInstaller() {
        RemoveInstallerErased(TypeIdOf<TInstaller>());
    }
    // Calls back once, with the binding, when a strategy for T is defined later.
    template <class T>
    void SubscribeToBind(std::function<void(BindInfo<T>&)> callback) {
        std::function<void(BindInfoBase&)> erased;
        if (callback)
            erased = [cb = std::move(callback)](BindInfoBase& b) { cb(static_cast<BindInfo<T>&>(b)); };
        SubscribeToBindErased(TypeIdOf<T>(), Engine::TypeName<T>(), std::move(erased));
    }

    // ---- type-erased operations ----
    using BindFactory = std::unique_ptr<BindInfoBase> (*)(IBindListener*);
    virtual BindInfoBase& BindErased(TypeId type, BindFactory make) = 0;
    virtual void UnBindErased(TypeId type) = 0;
    virtual BindInfoBase* FindErased(TypeId type) = 0;
    virtual void ResolveAllErased(TypeId type, std::vector<std::shared_ptr<void>>& out, bool firstOnly) = 0;
    virtual void AddInstallerErased(TypeId type, const std::string& typeName,
                                    std::shared_ptr<IServiceInstaller> installer) = 0;
    virtual void RemoveInstallerErased(TypeId type) = 0;
    virtual void SubscribeToBindErased(TypeId type, const std::string& typeName,
                                       std::function<void(BindInfoBase&)> callback) = 0;

private:
    template <class T>
    static std::vector<std::shared_ptr<T>> Typed(const std::vector<std::shared_ptr<void>>& raw) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(raw.size());
        for (auto& p : raw) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
};

// The SDK's service locator: bindings by type, installers by priority, and subscriptions to
// bindings made later.
class ServiceLocator final : public IServiceLocator, public IBindListener {
public:
    ServiceLocator() = default;
    ~ServiceLocator() override;
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // Installs every stored installer that is not installed yet, by priority (ties in the
    // order they were added), logging "Install <type>" at info level before each.
    void ProcessInstallers();
    const std::vector<std::unique_ptr<InstallerInfo>>& Installers() const { return _installers; }

    BindInfoBase& BindErased(TypeId type, BindFactory make) override;
    void UnBindErased(TypeId type) override;
    BindInfoBase* FindErased(TypeId type) override;
    void ResolveAllErased(TypeId type, std::vector<std::shared_ptr<void>>& out, bool firstOnly) override;
    void AddInstallerErased(TypeId type, const std::string& typeName,
                            std::shared_ptr<IServiceInstaller> installer) override;
    void RemoveInstallerErased(TypeId type) override;
    void SubscribeToBindErased(TypeId type, const std::string& typeName,
                               std::function<void(BindInfoBase&)> callback) override;
    void OnResolveStrategyDefined(BindInfoBase& bindInfo) override;

private:
    void Install(InstallerInfo& info);

    std::vector<std::unique_ptr<BindInfoBase>> _bindings;  // in binding order
    std::unordered_map<TypeId, BindInfoBase*> _byType;
    std::vector<std::unique_ptr<InstallerInfo>> _installers;
    std::vector<TypeId> _installerTypes;  // parallel to _installers
    std::unordered_map<TypeId, std::function<void(BindInfoBase&)>> _bindSubscribers;
};

}  // namespace OrvixSDK
