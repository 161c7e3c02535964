/*
 * Plain float arithmetic: the types hold only their own fields and allocate nothing. Angles are
 * passed in degrees, and TRS turns them into radians when it builds a matrix. Matrices multiply
 * column vectors, so in a product the right-hand matrix acts first, and a world matrix is parent
 * times local. Depth stays outside Affine2: Vec3 carries z, and xy() hands the planar part to the
 * matrix.
 */
#pragma once
// Small value types shared by the whole game: vectors, colours and the 2D
// affine matrix that transforms compose through the parent chain.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of the floats; results of different arithmetic that should agree may still
    // differ in the last bit.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector of length 1e-6 or less has no usable direction and gives (0, 0) instead of a
        // division by almost nothing; (3, 4) gives (0.6, 0.8).
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // Signed: (1, 0) with (0, 1) gives 1, and swapping the two gives -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // `t` is not clamped: from 10 to 20, a `t` of 1.5 gives 25.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Mirror of `d` about the surface normal `n` (n of unit length).
    static constexpr Vec2 Reflect(Vec2 d, Vec2 n) { return d - n * (2.0f * Dot(d, n)); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 passed where a Vec3 is wanted converts silently and gets z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Distance in the x-y plane, z ignored: every gameplay distance is measured so.
inline float PlanarDistance(Vec3 a, Vec3 b) { return Vec2::Distance(a.xy(), b.xy()); }

struct Color {
    // The default is opaque white, which leaves a colour unchanged when multiplied with it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBBAA.
    static constexpr Color FromRGBA(uint32_t v) {
        // Each byte is divided by 255, so 0xff is exactly 1: 0xFF8000FF gives r 1, g about 0.502,
        // b 0, a 1.
        return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                (v & 0xff) / 255.0f};
    }
};

// Row-major 2x3 affine matrix: [a b tx; c d ty].
struct Affine2 {
    float a = 1, b = 0, tx = 0;
    float c = 0, d = 1, ty = 0;
    // Scales first, then rotates, then translates. With t (5, 0), 90 degrees and scale (2, 1), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine2 TRS(Vec2 t, float rotationDeg, Vec2 s) {
        float r = rotationDeg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y};
    }
    // The product applies `o` first and this matrix second, so the order of the operands matters.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Leaves the translation out: for directions and offsets, which have no place of their own.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine2 Inverse() const {
        float det = Determinant();
        // A matrix that flattens the plane, such as one with a scale of 0, cannot be undone; the
        // caller gets the identity and no error.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation has to be undone in the inverted axes. With scale 2 and tx 10, ia is 0.5
        // and the new tx is -5, so 14 maps back to 2.
        return {ia, ib, -(ia * tx + ib * ty), ic, id, -(ic * tx + id * ty)};
    }
};

namespace mathf {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// An empty range gives 0 rather than a division by zero. A range that runs downwards works too:
// from 20 to 10, the value 15 gives 0.5.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    // The tolerance is 1e-5 for values up to 1 and grows with larger ones: about 0.01 near 1000.
    return std::fabs(a - b) < 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}
// Signed angle from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    // fmod keeps the sign of b - a and stays within 360 either way, so one correction is enough:
    // from 350 to 10 it gives -340, which becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace mathf

}  // namespace engine
