#pragma once
// Readable names of C++ types: scene objects created by the singletons are
// named after their component's type.
#include <string>
#include <typeinfo>

// "SoundManager" for class SoundManager (namespaces kept: "a::B").
std::string FullTypeName(const std::type_info& type);
// The name without namespaces: "B" for a::B.
std::string ShortTypeName(const std::type_info& type);
