#pragma once

#include <type_traits>

namespace OrvixSDK {

// A compile-time list of types. A service lists the interfaces it can be used as:
//   class AppsFlyerService : public IAnalytics { public: using Interfaces = TypeList<IAnalytics>; };
// The locator reads the list (and the lists of the listed interfaces) when the type is bound, so
// ResolveAll<IAnalytics>() finds the service without a binding of IAnalytics.
template <class... Ts>
struct TypeList {};

// Identity of a type without RTTI: the address of a per-type tag.
using TypeId = const void*;

namespace Detail {
template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};
}  // namespace Detail

template <class T>
TypeId TypeIdOf() {
    return &Detail::TypeTag<std::remove_cv_t<T>>::tag;
}

// The interfaces T declares; none unless T (or a base) has `using Interfaces = TypeList<...>`.
template <class T, class = void>
struct InterfacesOf {
    using type = TypeList<>;
};
template <class T>
struct InterfacesOf<T, std::void_t<typename T::Interfaces>> {
    using type = typename T::Interfaces;
};

}  // namespace OrvixSDK
