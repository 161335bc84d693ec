// A short procedural animation described in a prefab: keyframed tracks of
// uniform (or per-axis) scale, local position offset, local Euler rotation
// offset and alpha, with optional named events. Keys are [time, value] pairs;
// values between keys are interpolated linearly (or with a smooth step when
// the clip's curve is "smooth"), and hold at the first and last key.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Vector3.h"

namespace engine {

struct AnimationKey {
    float time = 0.0f;
    Vector3 value;
};

struct AnimationTrack {
    std::vector<AnimationKey> keys;  // by time

    bool empty() const { return keys.empty(); }
    Vector3 Sample(float t, bool smooth) const;
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    bool smooth = false;
    AnimationTrack scale;     // multiplies the object's scale
    AnimationTrack position;  // added to the local position
    AnimationTrack rotation;  // added to the local Euler angles (degrees)
    AnimationTrack alpha;     // x: opacity for IAlphaTarget components
    std::vector<AnimationEvent> events;  // by time

    // {"duration": 0.3, "loop": false, "curve": "smooth",
    //  "scale": [[0, 1], [0.3, 0]], "position": [[0, [0,0,0]], [1, [0,0,2]]],
    //  "rotation": [[0, 0], [1, 360]], "alpha": [[0, 1], [1, 0]],
    //  "events": [[1, "FxGainRecycle"]]}
    // A number in "scale" is uniform, in "rotation" the z angle. Without a
    // duration the clip lasts until its last key or event.
    static AnimationClip FromJson(std::string name, const nlohmann::json& j);
};

}  // namespace engine
