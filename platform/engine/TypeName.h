#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Engine {

// The unqualified class name of T ("ShopController" for Game::ShopController), as log lines
// and generated object names show it.
// The unqualified class name of a type known at run time (an object's dynamic type).
inline std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    size_t cut = full.find('<');
    size_t colon = full.rfind("::", cut == std::string::npos ? std::string::npos : cut);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

template <class T>
const std::string& TypeName() {
    static const std::string name = [] {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
        // Drop namespaces, but not the "::" inside template arguments.
        size_t cut = full.find('<');
        size_t colon = full.rfind("::", cut == std::string::npos ? std::string::npos : cut);
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }();
    return name;
}

}  // namespace Engine
