#pragma once

#include <tuple>

namespace Engine {

// One serialized field of a record: its JSON key and the member it maps to.
template <class T, class M>
struct JsonFieldDef {
    const char* name;
    M T::*member;
};

template <class T, class M>
constexpr JsonFieldDef<T, M> JsonField(const char* name, M T::*member) {
    return {name, member};
}

// A record lists its serialized fields once, inside the class, in output order:
//
//     struct GameData {
//         int32_t CurrentLevelID = 0;
//         static constexpr auto JsonFields() {
//             return std::tuple{Engine::JsonField("CurrentLevelID", &GameData::CurrentLevelID)};
//         }
//     };
//
// A record with private fields keeps JsonFields private and declares
// `friend struct Engine::JsonAccess;`.
struct JsonAccess {
    template <class T>
    static constexpr auto Fields() {
        return T::JsonFields();
    }
    template <class T>
    static constexpr bool IsRecord = requires {
        T::JsonFields();
    };
};

template <class T>
concept JsonRecord = JsonAccess::IsRecord<T>;

}  // namespace Engine
