#pragma once
// Component types and their fields, declared once per type. The declaration
// serves the template loader, its validation and any tool that lists fields.
//
//   HH_COMPONENT(Node, "Node",
//       .Field("type", &Node::type)
//       .Field("highlight", &Node::highlight)       // "@id" reference
//       .Field("radius", &Node::radius, engine::Required))
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Only the JSON library's declarations: the readers of the field values are
// defined in type_registry.cpp, so that the many files declaring components
// never compile the whole JSON library. A file that reads JSON itself
// includes <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// Thrown by field readers; the template loader turns it into one message
// naming the file and the place.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field reader can ask of the loader.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // The object a reference names ("@id" or "@id/Child/Path"); throws FieldError when unresolved.
    virtual GameObject* ResolveObject(const std::string& ref) = 0;
    // The component a reference names when "@id" is the id of a component
    // rather than of an object; null otherwise.
    virtual Component* ResolveComponent(const std::string& ref) = 0;
};

// Names of an enumeration's members for templates (a template may give the
// member's name or its number).
template <class E>
struct EnumNames {
    static inline std::vector<std::string> names;
};
template <class E>
void DeclareEnum(std::vector<std::string> names) {
    EnumNames<E>::names = std::move(names);
}

// The registered name of a component type ("" for a base that is not
// registered itself), for messages.
std::string RegisteredComponentName(std::type_index type);

template <class M, class = void>
struct FieldCodec;

// The readers behind the codecs below (type_registry.cpp); each throws
// FieldError naming what was expected.
int ReadIntField(const Json& j);
float ReadFloatField(const Json& j);
bool ReadBoolField(const Json& j);
std::string ReadStringField(const Json& j);
void ReadFloats(const Json& j, float* out, size_t min, size_t max);
Color ReadColor(const Json& j);
// An enumeration member given by name or by number, as its number.
int ReadEnumField(const Json& j, const std::vector<std::string>& names);
// A reference "@id": null for a JSON null, the text otherwise.
const std::string* ReadReferenceField(const Json& j);
// The items of a list.
size_t ReadListSize(const Json& j);
const Json& ListItem(const Json& j, size_t i);

template <>
struct FieldCodec<int> {
    static std::string Kind() { return "int"; }
    static void Read(int& v, const Json& j, FieldContext&) { v = ReadIntField(j); }
};
template <>
struct FieldCodec<float> {
    static std::string Kind() { return "float"; }
    static void Read(float& v, const Json& j, FieldContext&) { v = ReadFloatField(j); }
};
template <>
struct FieldCodec<bool> {
    static std::string Kind() { return "bool"; }
    static void Read(bool& v, const Json& j, FieldContext&) { v = ReadBoolField(j); }
};
template <>
struct FieldCodec<std::string> {
    static std::string Kind() { return "string"; }
    static void Read(std::string& v, const Json& j, FieldContext&) { v = ReadStringField(j); }
};
template <>
struct FieldCodec<Vec2> {
    static std::string Kind() { return "vec2"; }
    static void Read(Vec2& v, const Json& j, FieldContext&) { ReadFloats(j, &v.x, 2, 2); }
};
template <>
struct FieldCodec<Vec3> {
    static std::string Kind() { return "vec3"; }
    static void Read(Vec3& v, const Json& j, FieldContext&) {
        v = {};
        ReadFloats(j, &v.x, 2, 3);
    }
};
template <>
struct FieldCodec<Color> {
    static std::string Kind() { return "color"; }
    static void Read(Color& v, const Json& j, FieldContext&) { v = ReadColor(j); }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Kind() { return "enum"; }
    static void Read(E& v, const Json& j, FieldContext&) { v = static_cast<E>(ReadEnumField(j, EnumNames<E>::names)); }
};
template <>
struct FieldCodec<Handle<GameObject>> {
    static std::string Kind() { return "object"; }
    static void Read(Handle<GameObject>& v, const Json& j, FieldContext& ctx) {
        const std::string* ref = ReadReferenceField(j);
        v = ref ? ctx.ResolveObject(*ref) : nullptr;
    }
};
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string Kind() { return "component"; }
    static void Read(Handle<T>& v, const Json& j, FieldContext& ctx) {
        const std::string* named = ReadReferenceField(j);
        if (!named) {
            v = nullptr;
            return;
        }
        const std::string& ref = *named;
        if (Component* found = ctx.ResolveComponent(ref)) {
            T* c = dynamic_cast<T*>(found);
            if (!c)
                throw FieldError("\"" + ref + "\" names a " + RegisteredComponentName(typeid(*found)) +
                                 " component, not a " + Wanted());
            v = c;
            return;
        }
        T* c = ctx.ResolveObject(ref)->GetComponent<T>();
        if (!c) throw FieldError("\"" + ref + "\" has no " + Wanted());
        v = c;
    }

private:
    // Looked up when a message is written, after every type has registered.
    static std::string Wanted() {
        std::string name = RegisteredComponentName(typeid(T));
        return name.empty() ? "component of the field's type" : name + " component";
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Kind() { return "list<" + FieldCodec<T>::Kind() + ">"; }
    static void Read(std::vector<T>& v, const Json& j, FieldContext& ctx) {
        const size_t n = ReadListSize(j);
        v.clear();
        for (size_t i = 0; i < n; ++i) {
            T item{};
            try {
                FieldCodec<T>::Read(item, ListItem(j, i), ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
            v.push_back(std::move(item));
        }
    }
};

// Copying a field from one component to another (cloning a subtree): a
// reference to an object or component inside the cloned subtree is turned
// into a reference to its copy; every other value is copied as it is.
using ObjectMap = std::unordered_map<const Object*, Object*>;
template <class M>
void CopyFieldValue(const M& from, M& to, const ObjectMap& map);
template <class T>
void CopyFieldValue(const Handle<T>& from, Handle<T>& to, const ObjectMap& map);
template <class T>
void CopyFieldValue(const std::vector<T>& from, std::vector<T>& to, const ObjectMap& map);

template <class M>
void CopyFieldValue(const M& from, M& to, const ObjectMap&) {
    to = from;
}
template <class T>
void CopyFieldValue(const Handle<T>& from, Handle<T>& to, const ObjectMap& map) {
    const T* target = from.get();
    auto it = target ? map.find(static_cast<const Object*>(target)) : map.end();
    to = it == map.end() ? from : Handle<T>(dynamic_cast<T*>(it->second));
}
template <class T>
void CopyFieldValue(const std::vector<T>& from, std::vector<T>& to, const ObjectMap& map) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) CopyFieldValue(from[i], to[i], map);
}

enum FieldFlags { Optional = 0, Required = 1 };

struct FieldSpec {
    std::string name;
    std::string kind;
    bool required = false;
    std::function<void(Component&, const Json&, FieldContext&)> read;
    std::function<void(const Component& from, Component& to, const ObjectMap&)> copy;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldSpec> fields;
    const FieldSpec* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Register(ComponentType type);
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    // Name of a component's registered type ("" when unregistered).
    std::string NameOf(const Component& c) const;
    std::vector<const ComponentType*> All() const;

private:
    std::map<std::string, ComponentType> types_;
    std::map<std::type_index, std::string> names_;
};

template <class T>
class ComponentDecl {
public:
    explicit ComponentDecl(std::string name) {
        type_.name = std::move(name);
        type_.type = typeid(T);
        type_.create = [] { return std::make_shared<T>(); };
    }
    // `member` may belong to T or to one of its bases, so a base type's
    // fields are declared by a function that every subclass declaration calls.
    template <class M, class B>
    ComponentDecl&& Field(std::string name, M B::*member, FieldFlags flags = Optional) && {
        static_assert(std::is_base_of_v<B, T>, "the field must belong to the component or a base");
        FieldSpec f;
        f.name = std::move(name);
        f.kind = FieldCodec<M>::Kind();
        f.required = flags & Required;
        f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
            FieldCodec<M>::Read(static_cast<T&>(c).*member, j, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const ObjectMap& map) {
            CopyFieldValue(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        type_.fields.push_back(std::move(f));
        return std::move(*this);
    }
    const ComponentType& type() const { return type_; }
    bool Done() && {
        TypeRegistry::Get().Register(std::move(type_));
        return true;
    }

private:
    ComponentType type_;
};

template <class T>
ComponentDecl<T> Declare(std::string name) {
    return ComponentDecl<T>(std::move(name));
}

#define HH_CONCAT_INNER(a, b) a##b
#define HH_CONCAT(a, b) HH_CONCAT_INNER(a, b)
// Registers component type T under `name` with the fields that follow.
#define HH_COMPONENT(T, name, ...)                                                                         \
    [[maybe_unused]] static const bool HH_CONCAT(hh_registered_, __COUNTER__) = ::engine::Declare<T>(name) \
                                                                                    __VA_ARGS__.Done()

}  // namespace engine
