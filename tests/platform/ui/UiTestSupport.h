// Shared set-up for the UI tests: a fresh engine with the UI module, a
// chosen screen size, and builders for canvases and rect elements.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRenderer.h"

namespace engine::uitest {

// Base of the UI tests. The engine and the screen size are global, so each test starts from a
// reset engine and puts the old size back at the end. The builders return plain pointers to
// objects in the engine's scene, which must not be used after the tear-down resets it.
struct UiFixture : ::testing::Test {
    int savedWidth = 0, savedHeight = 0;

    void SetUp() override {
        savedWidth = Screen::width;
        savedHeight = Screen::height;
        Engine::Get().Reset();
        // The module goes in after the reset, so it is installed in the engine that the test uses.
        InstallUiModule();
        // Equal to the canvas reference size, which makes the scale factor 1 and lets tests write
        // expected rects in canvas units.
        SetScreen(720, 1280);
    }
    void TearDown() override {
        Engine::Get().Reset();
        Screen::width = savedWidth;
        Screen::height = savedHeight;
    }

    static void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    static Scene& scene() { return Engine::Get().scene(); }

    // Makes a root object with no parent. Layout and drawing need the RectTransform beside the
    // Canvas.
    static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0,
                              RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        GameObject* go = scene().CreateGameObject(name);
        go->AddComponent<RectTransform>();
        Canvas* c = go->AddComponent<Canvas>();
        c->renderMode = mode;
        c->sortingOrder = sortingOrder;
        return c;
    }
    static RectTransform* MakeRect(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot, Vector2 pos, Vector2 sizeDelta) {
        GameObject* go = scene().CreateGameObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = sizeDelta;
        // The position goes through a setter because it is kept in the transform's local position,
        // while the other values are plain fields.
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    // A box anchored and pivoted at the parent's centre.
    static RectTransform* MakeBox(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
        // Both anchors are the same point, so the size delta is the size itself and the position
        // is an offset from the parent's centre.
        return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    static Image* MakeImage(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                            Color color = Color::White()) {
        Image* img = MakeBox(parent, name, pos, size)->gameObject()->AddComponent<Image>();
        img->color = color;
        return img;
    }
    static DrawList DrawScreen() {
        DrawList dl;
        // Layout runs before drawing, so changes a test has just made are in the list. World-space
        // canvases are not drawn here.
        UpdateUiLayout();
        UiRenderer::DrawScreenCanvases(dl);
        return dl;
    }
};

inline void ExpectRectNear(const Rect& got, const Rect& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.width, want.width, eps);
    EXPECT_NEAR(got.height, want.height, eps);
}

// Total area and bounds of the triangles in the list.
struct MeshStats {
    float area = 0.0f;
    int triangles = 0;
    Rect bounds;
};

inline MeshStats StatsOf(const DrawList& dl) {
    MeshStats s;
    // Start values far outside any screen, so the first vertex replaces all four.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const DrawCommand& c : dl.commands) {
        if (c.kind != DrawCommand::Kind::Triangles) continue;
        // Indices are taken three at a time; one or two left over at the end of a command are
        // ignored.
        for (uint32_t i = c.indexStart; i + 3 <= c.indexStart + c.indexCount; i += 3) {
            const Vector2 a = dl.vertices[dl.indices[i]].pos, b = dl.vertices[dl.indices[i + 1]].pos,
                          d = dl.vertices[dl.indices[i + 2]].pos;
            // Half the cross product of two edges. For (0, 0), (10, 0), (0, 5) that is (10 x 5 - 0
            // x 0) / 2 = 25. The absolute value makes winding irrelevant, and overlapping
            // triangles each add their full area.
            s.area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
            ++s.triangles;
            for (const Vector2& p : {a, b, d}) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
    }
    // With no triangles the bounds keep their default and the huge start values do not leak out.
    if (s.triangles > 0) s.bounds = {x0, y0, x1 - x0, y1 - y0};
    return s;
}

}  // namespace engine::uitest
