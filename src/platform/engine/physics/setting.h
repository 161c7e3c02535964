#pragma once
// A physics setting: a public field of a body, collider or joint whose writes
// raise its component's change flag, so that the physics brings only the
// components that changed up to date before a step instead of comparing
// every field of every component.
//
// Reads look like reads of the plain value (`rb.mass * 2`, `c.offset->x`,
// `edge.points.size()`, `joint.connectedBody.get()`); writes are assignments
// (`rb.mass = 3`, `rb.mass += 1`, `edge.points = {...}`). A vector, list or
// handle is replaced as a whole: nothing inside it can be written in place.
#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// Plain values (numbers, flags, enumerations): held inside.
template <class T>
class ScalarSetting {
public:
    ScalarSetting(bool* changed, T value) : value_(value), changed_(changed) {}
    ScalarSetting(const ScalarSetting&) = delete;

    ScalarSetting& operator=(const ScalarSetting& o) { return *this = o.value_; }
    ScalarSetting& operator=(T v) {
        value_ = v;
        *changed_ = true;
        return *this;
    }
    ScalarSetting& operator+=(T v) { return *this = value_ + v; }
    ScalarSetting& operator-=(T v) { return *this = value_ - v; }
    ScalarSetting& operator*=(T v) { return *this = value_ * v; }
    ScalarSetting& operator/=(T v) { return *this = value_ / v; }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }

private:
    T value_;
    bool* changed_;
};

// Class values (vectors, lists, handles): held inside and read-only but for
// assignment, so that no write can bypass the flag.
template <class T>
class ClassSetting {
public:
    explicit ClassSetting(bool* changed) : changed_(changed) {}
    ClassSetting(bool* changed, T value) : value_(std::move(value)), changed_(changed) {}
    ClassSetting(const ClassSetting&) = delete;

    ClassSetting& operator=(const ClassSetting& o) { return *this = o.value_; }
    ClassSetting& operator=(const T& v) {
        value_ = v;
        *changed_ = true;
        return *this;
    }
    ClassSetting& operator=(T&& v) {
        value_ = std::move(v);
        *changed_ = true;
        return *this;
    }

    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    const T* operator->() const { return &value_; }

    // Lists read like the list.
    auto size() const requires requires(const T& t) { t.size(); }
    { return value_.size(); }
    bool empty() const requires requires(const T& t) { t.empty(); }
    { return value_.empty(); }
    auto begin() const requires requires(const T& t) { t.begin(); }
    { return value_.begin(); }
    auto end() const requires requires(const T& t) { t.end(); }
    { return value_.end(); }
    decltype(auto) operator[](std::size_t i) const requires requires(const T& t) { t[i]; }
    { return value_[i]; }
    decltype(auto) front() const requires requires(const T& t) { t.front(); }
    { return value_.front(); }
    decltype(auto) back() const requires requires(const T& t) { t.back(); }
    { return value_.back(); }
    // Replaces a list's items, keeping its buffer (an edge redrawn every frame).
    template <class It>
    void assign(It first, It last) requires requires(T& t) {
        t.assign(first, last);
    }
    {
        value_.assign(first, last);
        *changed_ = true;
    }
    // Handles read like the handle.
    auto get() const requires requires(const T& t) { t.get(); }
    { return value_.get(); }
    explicit operator bool() const requires requires(const T& t) { static_cast<bool>(t); }
    { return static_cast<bool>(value_); }

    bool operator==(const T& v) const { return value_ == v; }

private:
    T value_;
    bool* changed_;
};

}  // namespace detail

template <class T>
using Setting = std::conditional_t<std::is_class_v<T>, detail::ClassSetting<T>, detail::ScalarSetting<T>>;

}  // namespace engine
