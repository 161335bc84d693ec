// Where a player sees a window's controls this frame, as the dump's `ui`
// field lists them: for tests that ask whether a text or a button is shown
// and where, instead of looking for its colour in a picture.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UiDump.h"
#include "platform/math/Rect.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiModule.h"

namespace uitest {

inline std::vector<UiControl> Controls(const engine::GameObject& root) {
    engine::UpdateUiLayout();
    return CollectUiControls(root);
}

// The control at `path` under `root`; fails the test when there is none.
inline UiControl Control(const engine::GameObject& root, const std::string& path) {
    for (UiControl& c : Controls(root))
        if (c.path == path) return c;
    ADD_FAILURE() << "no control " << path;
    return {};
}

// `inner` lies within `outer`, to half a pixel.
inline bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}

}  // namespace uitest
