// Implemented by components that receive the named events an Animator clip
// fires at set times (e.g. the last frame of a label's float-up). Events go to
// the components of the Animator's own object.
#pragma once
#include <string_view>

namespace engine {

class IAnimationEventListener {
public:
    virtual ~IAnimationEventListener() = default;
    virtual void OnAnimationEvent(std::string_view clip, std::string_view eventName) = 0;
};

}  // namespace engine
