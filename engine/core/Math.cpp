#include "engine/core/Math.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
namespace {
glm::quat ToGlm(const Quat& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
Quat FromGlm(const glm::quat& q) {
    return {q.w, q.x, q.y, q.z};
}
}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    const glm::quat qx = glm::angleAxis(glm::radians(xDeg), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(yDeg), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(zDeg), glm::vec3(0, 0, 1));
    return FromGlm(qy * qx * qz);
}

Vec3 Quat::EulerAngles() const {
    // Inverse of qY * qX * qZ: read X from the rotated forward/up axes.
    const glm::mat3 m = glm::mat3_cast(ToGlm(*this));
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        return d == 0 ? 0.0f : d;  // no -0
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat Quat::operator*(const Quat& o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vec3 Quat::operator*(Vec3 v) const {
    const glm::vec3 r = ToGlm(*this) * glm::vec3(v.x, v.y, v.z);
    return {r.x, r.y, r.z};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(glm::dot(ToGlm(a), ToGlm(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat Quat::Nlerp(const Quat& a, const Quat& b, float t) {
    // NaN counts as no progress, like a frame without time.
    t = t > 0 ? std::min(t, 1.0f) : 0.0f;
    // The target itself, not a renormalised copy an ulp away: an easing lands and stays.
    if (t == 1.0f) return b;
    const glm::quat qa = ToGlm(a);
    glm::quat qb = ToGlm(b);
    // q and -q are one rotation; take the one nearer a so the turn is the short way round.
    if (glm::dot(qa, qb) < 0) qb = -qb;
    const glm::quat q = qa * (1.0f - t) + qb * t;
    const float len = glm::length(q);
    // Only a and b both zero (not rotations) can get here; keep a rather than divide by 0.
    if (!(len > 0)) return a;
    return FromGlm(q / len);
}

}  // namespace engine
