// The controls a player sees, for the scenario dump and the layout checks:
// for each open window and each shown world-space panel, every named button,
// text and image by child path, with its text, whether it is shown, and its
// rectangle in screen pixels from the bottom-left (for a text, the rendered
// text itself rather than its box).
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Rect.h"

namespace engine {
class GameObject;
}

struct UiControl {
    std::string path;
    bool isText = false;
    bool isButton = false;
    bool hasText = false;  // a text component (its text may still be empty)
    std::string text;
    bool shown = false;
    engine::Rect rect;  // for a text: the rendered text, else the control's box
    engine::Rect box;   // the control's box
};

// The named controls under `root` (a window's object or a panel), by child
// path; later siblings of one name are "name#2", "name#3", ...
std::vector<UiControl> CollectUiControls(const engine::GameObject& root);

// The dump's `ui` field.
nlohmann::ordered_json UiSection();
