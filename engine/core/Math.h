#pragma once
// Small value types for positions and rotations. Rotations from Euler degrees are applied
// about Z, then X, then Y (the composition is qY * qX * qZ).
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

// Four floats: colours (r, g, b, a) and vector material properties.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat Identity() { return {}; }
    // Degrees, applied about Z, then X, then Y.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    Vec3 EulerAngles() const;  // degrees in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;  // rotates v
    Quat Inverse() const { return {w, -x, -y, -z}; }
    static float Angle(const Quat& a, const Quat& b);  // degrees between two rotations
    // Normalised linear interpolation along the shorter arc; t is clamped to 0..1 (NaN is 0).
    // t = 1 gives b exactly, as given; below it the result is normalised.
    static Quat Nlerp(const Quat& a, const Quat& b, float t);
    bool operator==(const Quat&) const = default;
};

}  // namespace engine
