/*
 * Wraps a vector in a one-field record on the way to JSON and unwraps it on the way back, so both
 * directions share the Wrapper layout.
 */
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/json/JsonUtility.h"

namespace Game {

// Arrays for JsonUtility, which only takes objects: an array travels as {"Items":[...]}.
// Elements are records or plain values.
class JsonHelper {
public:
    template <class T>
    static std::vector<T> FromJson(const std::string& text) {
        Wrapper<T> wrapper;
        std::string error;
        if (!Engine::JsonUtility::TryFromJson(text, wrapper, &error)) {
            // Unreadable text gives an empty vector, just as an empty array does; only the log
            // tells the two apart.
            Engine::Debug::LogError("JsonHelper: " + error);
            return {};
        }
        // Items is a member, not a local, so without the move the return would copy the vector.
        return std::move(wrapper.Items);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        return ToJson(array, false);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        Wrapper<T> wrapper{array};
        return Engine::JsonUtility::ToJson(wrapper, prettyPrint);
    }

private:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
        static constexpr auto JsonFields() { return std::tuple{Engine::JsonField("Items", &Wrapper::Items)}; }
    };
};

}  // namespace Game
