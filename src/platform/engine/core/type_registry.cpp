/*
 * Keeps the table of component declarations and turns JSON values into the C++ values of their
 * fields. Declarations enter through Register, which HH_COMPONENT triggers during static
 * initialisation, and lookups by name or C++ type then return pointers into the table. The readers
 * hold no state: they check the JSON's kind before taking its value and throw FieldError on a
 * mismatch, to which the list codec adds the item's index.
 */
#include "platform/engine/core/type_registry.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

// Built on the first call, so a registration from another file's static initialiser finds it ready
// whatever the initialisation order.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Register(ComponentType type) {
    names_[type.type] = type.name;
    // The key is a copy because the declaration, its name included, is moved from in the next
    // statement. A name registered again has its declaration replaced in place.
    std::string name = type.name;
    types_.insert_or_assign(name, std::move(type));
}

const ComponentType* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = names_.find(type);
    return it == names_.end() ? nullptr : Find(it->second);
}

// typeid gives the object's dynamic type, so an unregistered subclass of a registered type yields
// "".
std::string TypeRegistry::NameOf(const Component& c) const {
    auto it = names_.find(std::type_index(typeid(c)));
    return it == names_.end() ? std::string() : it->second;
}

// Sorted by name, as the map is.
std::vector<const ComponentType*> TypeRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (auto& [_, t] : types_) out.push_back(&t);
    return out;
}

std::string RegisteredComponentName(std::type_index type) {
    const ComponentType* t = TypeRegistry::Get().Find(type);
    return t ? t->name : std::string();
}

int ReadIntField(const Json& j) {
    if (!j.is_number_integer()) throw FieldError("expected an integer");
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64 would become -1
    // and pass.
    bool fits = j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) throw FieldError("integer out of range");
    return static_cast<int>(j.get<std::int64_t>());
}

float ReadFloatField(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number");
    double d = j.get<double>();
    // Written as a negation so that NaN, which fails every comparison, is rejected along with
    // values such as 1e39.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) throw FieldError("number out of range");
    return static_cast<float>(d);
}

bool ReadBoolField(const Json& j) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    return j.get<bool>();
}

std::string ReadStringField(const Json& j) {
    if (!j.is_string()) throw FieldError("expected a text");
    return j.get<std::string>();
}

int ReadEnumField(const Json& j, const std::vector<std::string>& names) {
    if (j.is_number_integer()) return ReadIntField(j);
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        // The position is the value: with names {"A", "B"}, "B" reads as 1.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        throw FieldError("unknown member \"" + name + "\"");
    }
    throw FieldError("expected a member name or number");
}

// The result points into j and must not outlive it.
const std::string* ReadReferenceField(const Json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError("expected a reference \"@id\"");
    return &j.get_ref<const std::string&>();
}

size_t ReadListSize(const Json& j) {
    if (!j.is_array()) throw FieldError("expected a list");
    return j.size();
}

const Json& ListItem(const Json& j, size_t i) { return j[i]; }

void ReadFloats(const Json& j, float* out, size_t min, size_t max) {
    // Checked before any write, since out has room for max floats. Slots past the list's end keep
    // the caller's values.
    if (!j.is_array() || j.size() < min || j.size() > max)
        throw FieldError("expected a list of " + std::to_string(min) +
                         (min == max ? "" : " to " + std::to_string(max)) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError("expected numbers");
        out[i] = ReadFloatField(j[i]);
    }
}

Color ReadColor(const Json& j) {
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Six digits mean opaque: "#336699" becomes 336699ff.
        if (s.size() == 6) s += "ff";
        return Color::FromRGBA(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
    }
    Color c;
    float v[4] = {1, 1, 1, 1};
    ReadFloats(j, v, 3, 4);
    c = {v[0], v[1], v[2], v[3]};
    return c;
}

}  // namespace engine
