/*
 * Turns a clip's JSON into sorted key and event lists, and reads values back out of them. FromJson
 * passes each track through ReadTrack, then sorts the events and works out the duration last,
 * since that depends on the end of every track. Sample relies on the key order made here and
 * changes nothing, so it can be called with any time in any order.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"

namespace engine {

// An empty track gives a zero vector, which as a scale would collapse the object; Animator::Apply
// therefore tests empty() before sampling.
Vector3 AnimationTrack::Sample(float t, bool smooth) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; clips have a handful of keys, so a plain walk.
    size_t i = 1;
    while (i < keys.size() && keys[i].time <= t) ++i;
    // The walk passes keys that share a time, so with keys at 0, 1, 1, 2 and t = 1, a is the third
    // key and u is 0: the value jumps there.
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    const float span = b.time - a.time;
    float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    // Eases both ends of each key pair, not of the whole clip: u = 0.25 becomes 0.15625, while 0,
    // 0.5 and 1 stay put.
    if (smooth) u = u * u * (3.0f - 2.0f * u);
    return Vector3::LerpUnclamped(a.value, b.value, u);
}

namespace {
enum class Scalar { Uniform, Z, X, None };

void ReadTrack(const nlohmann::json& j, std::string_view key, Scalar scalar, const std::string& clip,
               AnimationTrack& out) {
    const auto* m = jsonf::Member(j, key);
    if (!m) return;
    if (!m->is_array()) {
        Log::Warning("Animator: clip " + clip + " track " + std::string(key) + " is not a list of keys");
        return;
    }
    for (const auto& k : *m) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number()) continue;
        AnimationKey ak;
        ak.time = k[0].get<float>();
        const auto& v = k[1];
        if (v.is_number()) {
            const float f = v.get<float>();
            switch (scalar) {
                case Scalar::Uniform: ak.value = {f, f, f}; break;
                case Scalar::Z: ak.value = {0, 0, f}; break;
                case Scalar::X: ak.value = {f, 0, 0}; break;
                case Scalar::None:
                    Log::Warning("Animator: clip " + clip + " track " + std::string(key) + " needs [x, y, z] values");
                    // Continues the key loop, not the switch, so this key is dropped.
                    continue;
            }
        } else if (!jsonf::ParseVector3(v, ak.value)) {
            continue;
        }
        out.keys.push_back(ak);
    }
    // Stable, so keys with equal times keep their listed order, which decides the direction of a
    // jump.
    std::stable_sort(out.keys.begin(), out.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
}
}  // namespace

AnimationClip AnimationClip::FromJson(std::string name, const nlohmann::json& j) {
    AnimationClip c;
    c.name = std::move(name);
    c.loop = jsonf::Bool(j, "loop", false);
    c.smooth = jsonf::String(j, "curve", "linear") == "smooth";
    ReadTrack(j, "scale", Scalar::Uniform, c.name, c.scale);
    ReadTrack(j, "position", Scalar::None, c.name, c.position);
    ReadTrack(j, "rotation", Scalar::Z, c.name, c.rotation);
    ReadTrack(j, "alpha", Scalar::X, c.name, c.alpha);
    if (const auto* ev = jsonf::Member(j, "events"); ev && ev->is_array()) {
        for (const auto& e : *ev) {
            AnimationEvent ae;
            if (e.is_array() && e.size() >= 2 && e[0].is_number() && e[1].is_string()) {
                ae.time = e[0].get<float>();
                ae.name = e[1].get<std::string>();
            } else if (e.is_object()) {
                ae.time = jsonf::Float(e, "time", 0.0f);
                ae.name = jsonf::String(e, "name", "");
            }
            // Malformed entries still have an empty name and are dropped here.
            if (!ae.name.empty()) c.events.push_back(std::move(ae));
        }
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    float end = std::max({c.scale.EndTime(), c.position.EndTime(), c.rotation.EndTime(), c.alpha.EndTime()});
    if (!c.events.empty()) end = std::max(end, c.events.back().time);
    // A given duration wins even when shorter than the tracks; Animator then never reaches events
    // after it.
    c.duration = std::max(jsonf::Float(j, "duration", end), 0.0f);
    return c;
}

}  // namespace engine
