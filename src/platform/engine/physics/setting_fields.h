#pragma once
// Template loading and cloning of physics settings (only the physics' own
// .cpp files that declare component types include this): a setting reads and
// copies as its value, and both raise the component's change flag.
#include "platform/engine/core/type_registry.h"
#include "platform/engine/physics/setting.h"

namespace engine {

template <class T>
struct FieldCodec<detail::ScalarSetting<T>> {
    static std::string Kind() { return FieldCodec<T>::Kind(); }
    static void Read(detail::ScalarSetting<T>& v, const Json& j, FieldContext& ctx) {
        T value = v;
        FieldCodec<T>::Read(value, j, ctx);
        v = value;
    }
};

template <class T>
struct FieldCodec<detail::ClassSetting<T>> {
    static std::string Kind() { return FieldCodec<T>::Kind(); }
    static void Read(detail::ClassSetting<T>& v, const Json& j, FieldContext& ctx) {
        T value = v;
        FieldCodec<T>::Read(value, j, ctx);
        v = std::move(value);
    }
};

template <class T>
void CopyFieldValue(const detail::ScalarSetting<T>& from, detail::ScalarSetting<T>& to, const ObjectMap&) {
    to = from.value();
}

template <class T>
void CopyFieldValue(const detail::ClassSetting<T>& from, detail::ClassSetting<T>& to, const ObjectMap& map) {
    T value = to;
    CopyFieldValue(from.value(), value, map);
    to = std::move(value);
}

}  // namespace engine
