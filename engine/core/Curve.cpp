/*
 * Samples keyframe curves and connects them to scene files. CheckCurve refuses bad key lists,
 * AssignCurve turns an accepted list into a Curve, and PrintCurve writes the keys back. The check
 * must come first: AssignCurve indexes the numbers without testing them, and Evaluate divides by
 * the time between two keys, which strictly rising times keep above zero.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldKind.h"

namespace engine {

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    // NaN reads as before the first key.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The first key later than t ends the segment.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float x, const Keyframe& k) { return x < k.time; });
    // Both neighbours exist: t is later than the first key and earlier than the last, so `next` is
    // neither the beginning nor the end. On an inner key's exact time that key becomes `a`, s is 0
    // and its value is returned.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // In doubles: keys far apart with steep tangents overflow a float (inf - inf is NaN), and
    // the weight stays a number at the float's limit.
    const double width = static_cast<double>(b.time) - a.time;
    const double s = (t - static_cast<double>(a.time)) / width;
    const double s2 = s * s, s3 = s2 * s;
    // With flat tangents, keys (0, 0) and (2, 10) at t = 0.5 give s = 0.25 and h01 = 0.15625, so
    // the result is 1.5625, an eased start and not a straight line.
    const double h00 = 2 * s3 - 3 * s2 + 1;
    const double h10 = s3 - 2 * s2 + s;
    const double h01 = -2 * s3 + 3 * s2;
    const double h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor width.
    const double y =
        h00 * a.value + h10 * width * a.outTangent + h01 * b.value + h11 * width * b.inTangent;
    // Steep tangents can overshoot the float range, and converting such a double would be
    // undefined.
    return static_cast<float>(std::clamp(y, -static_cast<double>(FLT_MAX), double{FLT_MAX}));
}

namespace {

using nlohmann::json;

std::string CheckCurve(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    const std::string expected =
        "expected a list of keys [time, value] or [time, value, inTangent, outTangent]";
    if (!v.is_array()) return expected + ", got " + DescribeJson(v);
    if (v.size() > Curve::kMaxKeys)
        return "curve of " + std::to_string(v.size()) + " keys has more than " +
               std::to_string(Curve::kMaxKeys);
    double previous = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& k = v[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) ||
            !std::all_of(k.begin(), k.end(), [](const json& e) { return e.is_number(); }))
            return expected + ", got " + DescribeJson(k) + " as key " + std::to_string(i);
        // Runs before the time comparison, whose casts to float need values in range.
        for (const json& e : k)
            if (std::fabs(e.get<double>()) > FLT_MAX)
                return "number " + e.dump() + " is outside the 32-bit float range";
        const double time = k[0].get<double>();
        // Compared as stored: 1 and 1.00000001 differ as doubles but become the same float, which
        // would make a segment of zero width.
        if (i > 0 && !(static_cast<float>(time) > static_cast<float>(previous)))
            return "curve key " + std::to_string(i) + " at time " + k[0].dump() +
                   " does not come after the key before it";
        previous = time;
    }
    return {};
}

void AssignCurve(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    std::vector<Keyframe> keys;
    keys.reserve(v.size());
    for (const json& k : v) {
        // A key of two numbers keeps both tangents at 0, so the curve is flat there.
        Keyframe key{k[0].get<float>(), k[1].get<float>()};
        if (k.size() == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        }
        keys.push_back(key);
    }
    *static_cast<Curve*>(at) = Curve(std::move(keys));
}

PrintedJson PrintCurve(const void* at, const FieldInfo&) {
    PrintedJson out = PrintedJson::array();
    // Always four numbers per key, so a key given as [1, 5] also shows its zero tangents.
    for (const Keyframe& k : static_cast<const Curve*>(at)->keys())
        out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
}

}  // namespace

void RegisterCurveKind() {
    FieldKinds::Add(typeid(Curve), {CheckCurve, AssignCurve, PrintCurve});
}

}  // namespace engine
