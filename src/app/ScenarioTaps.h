// Finding the button a scenario taps: in an open window by class name and
// child path, or in any object's subtree; refused when it is not there, not
// active or not on screen, and otherwise clicked with a real press and
// release at its centre (one frame each).
#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

engine::GameObject* OpenWindowObject(const std::string& window, std::string& why);
bool TapButtonAt(engine::GameObject* root, const std::string& path, const std::string& label, std::string& why,
                 const std::function<void()>& frame);
