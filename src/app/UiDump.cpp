/*
 * Walks the canvases once to note where each object is placed, then goes down the object trees and
 * pairs each named control with its placement. UiSection shares one placement map among all
 * windows and panels, while CollectUiControls builds its own for a single root. The maps are keyed
 * by object address, so they are filled and dropped within one call and must not be kept across
 * frames.
 */
#include "app/UiDump.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/ScenarioHooks.h"
#include "platform/backend/sdl/TextMeasure.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiWalker.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

using engine::GameObject;
using engine::Rect;
using nlohmann::ordered_json;

namespace {

// Where each object is drawn this frame, as the renderer walks the canvases.
struct Placed {
    Rect box;
    // Vertical scale from the node's units to screen pixels; it turns a font size into the pixel
    // size to measure.
    float pixelsPerUnit = 1.0f;
    float alpha = 1.0f;
    bool clipOn = false;
    // Holds a meaningful area only while clipOn is set.
    Rect clip;
};

// Records each object the canvas walk enters. One that the walk does not reach gets no entry,
// which is how Collect knows it is not drawn.
struct PlaceVisitor {
    std::unordered_map<const GameObject*, Placed>& out;
    bool Enter(GameObject& go, const engine::ui::NodeParts&, const engine::ui::NodeState& s,
               const engine::ui::NodeState&) {
        out[&go] = {engine::MapBounds(s.space.toScreen, s.space.rect), s.space.toScreen.ScaleY(), s.alpha, s.clipOn,
                    s.clip};
        return true;
    }
    void Exit(GameObject&, const engine::ui::NodeParts&, const engine::ui::NodeState&, const engine::ui::NodeState&) {}
};

// Refills the caller's map and returns that same map, so the result lives only as long as the
// argument.
const std::unordered_map<const GameObject*, Placed>& PlaceAll(std::unordered_map<const GameObject*, Placed>& out) {
    out.clear();
    std::vector<engine::Canvas*> canvases;
    size_t firstScreen = 0;
    engine::ui::CollectRootCanvases(canvases, firstScreen);
    PlaceVisitor v{out};
    for (engine::Canvas* c : canvases) engine::ui::WalkCanvas(*c, *c->gameObject(), v);
    return out;
}

// 0 left, 1 centre, 2 right; 0 bottom, 1 middle, 2 top.
int Column(engine::TextAnchor a) { return static_cast<int>(a) % 3; }
// Both helpers need the anchors numbered in rows of three from the top left: value 5 gives column
// 5 % 3 = 2 (right) and row 2 - 5 / 3 = 1 (middle).
int Row(engine::TextAnchor a) { return 2 - static_cast<int>(a) / 3; }

// The rectangle the renderer fills with the text's texture inside `box`.
Rect RenderedTextRect(const engine::Text& t, const Rect& box, float pixelsPerUnit) {
    engine::TextExtent e;
    // Size 24 at scale 0.5 is measured at 12 pixels; a size that rounds to 0 is raised to 1.
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelsPerUnit)));
    // Without a measurement the whole box stands in for the text.
    if (!engine::MeasureRenderedText(t.text, px, t.bold, e)) return box;
    const float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
    float x = box.x;
    // In a box at x 100 and 200 wide, an 80 wide text starts at 160 when centred and at 220 when
    // right-aligned. A text wider than its box sticks out instead of being cut.
    if (Column(t.alignment) == 1) x = box.x + (box.width - w) * 0.5f;
    if (Column(t.alignment) == 2) x = box.xMax() - w;
    float top = box.yMax();
    if (Row(t.alignment) == 1) top = box.y + (box.height + h) * 0.5f;
    if (Row(t.alignment) == 0) top = box.y + h;
    // Whole pixels, as drawn.
    const float screenH = static_cast<float>(engine::Screen::height);
    // Rounds the distance from the top of the screen, not the height itself, and the two differ at
    // halves: on a 1280 high screen a top of 700.5 is 579.5 down, which rounds to 580 and gives
    // 700, not 701.
    top = screenH - std::round(screenH - top);
    return {std::round(x), top - h, w, h};
}

// Lists a parent before its children. The object passed in is not listed itself, and objects that
// are no control still add their name to the paths below them.
void Collect(const GameObject& go, const std::string& prefix,
             const std::unordered_map<const GameObject*, Placed>& placed, std::vector<UiControl>& out) {
    // Siblings of one name (the rows a list clones from its template): the
    // first keeps the plain path, as a path finds it, the later ones are "#2", "#3", ...
    std::unordered_map<std::string_view, int> seen;
    for (const auto& child : go.children()) {
        const GameObject& g = *child;
        // Skipped before counting, so a row about to be destroyed does not use up a number.
        if (g.IsDestroyPending()) continue;
        // Counts all live siblings of the name, controls or not: three Row children of List become
        // List/Row, List/Row#2 and List/Row#3.
        const int nth = ++seen[g.name()];
        const std::string name = nth == 1 ? g.name() : g.name() + "#" + std::to_string(nth);
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        const auto* rt = g.GetComponent<engine::RectTransform>();
        const auto* button = g.GetComponent<engine::Button>();
        const auto* text = g.GetComponent<engine::Text>();
        const auto* image = g.GetComponent<engine::Image>();
        if (rt && (button || text || image) && !g.name().empty()) {
            UiControl c;
            c.path = path;
            c.isButton = button != nullptr;
            c.isText = text != nullptr;
            c.hasText = text != nullptr;
            if (text) c.text = text->text;
            const auto it = placed.find(&g);
            // The placement may be read only when this is true; the uses of `it` below rely on
            // that.
            const bool drawn = it != placed.end() && g.activeInHierarchy();
            c.box = drawn ? it->second.box : rt->GetScreenRect();
            c.rect = c.box;
            // Text wins over an image on the same object. A bare button has neither, and the null
            // passes the enabled test.
            const engine::Graphic* graphic = text ? static_cast<const engine::Graphic*>(text) : image;
            // Shown means placed and active, not fully transparent, its graphic enabled, not an
            // empty text, and overlapping the clip area where there is one.
            c.shown = drawn && it->second.alpha > 0.0f && (!graphic || graphic->enabled()) &&
                      (!text || !text->text.empty()) &&
                      (!it->second.clipOn || engine::Intersect(c.box, it->second.clip).width > 0.0f);
            if (text && drawn && !text->text.empty()) c.rect = RenderedTextRect(*text, c.box, it->second.pixelsPerUnit);
            out.push_back(std::move(c));
        }
        // Goes deeper even when the object was not listed, since controls may sit under plain
        // containers.
        Collect(g, path, placed, out);
    }
}

std::vector<UiControl> CollectWith(const GameObject& root, const std::unordered_map<const GameObject*, Placed>& placed) {
    std::vector<UiControl> out;
    Collect(root, "", placed, out);
    return out;
}

ordered_json Controls(const GameObject& root, const std::unordered_map<const GameObject*, Placed>& placed) {
    ordered_json m = ordered_json::object();
    for (const UiControl& c : CollectWith(root, placed)) {
        // A null text marks a control without a text component; a text component with nothing in
        // it gives an empty string.
        m[c.path] = {{"text", c.hasText ? ordered_json(c.text) : ordered_json(nullptr)},
                     {"shown", c.shown},
                     {"rect", {c.rect.x, c.rect.y, c.rect.width, c.rect.height}}};
    }
    return m;
}

}  // namespace

std::vector<UiControl> CollectUiControls(const GameObject& root) {
    std::unordered_map<const GameObject*, Placed> placed;
    return CollectWith(root, PlaceAll(placed));
}

// Placements are collected before any window is read, so all entries describe the same moment.
ordered_json UiSection() {
    std::unordered_map<const GameObject*, Placed> placed;
    PlaceAll(placed);
    ordered_json out = ordered_json::object();
    for (const auto& [name, window] : WindowMgr::Instance().allList) {
        const GameObject* go = window ? window->gameObject() : nullptr;
        if (!window->hasOpen || !go || !go->activeInHierarchy()) continue;
        out[name] = Controls(*go, placed);
    }
    // The hook is optional. Panels come after the windows, so a panel sharing a window's name
    // replaces that entry.
    if (ScenarioHooks::worldPanels)
        for (const auto& [name, panel] : ScenarioHooks::worldPanels())
            if (panel && panel->activeInHierarchy() && placed.count(panel)) out[name] = Controls(*panel, placed);
    return out;
}
