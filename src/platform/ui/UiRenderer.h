// Draws the canvases into the frame's DrawList: world-space canvases (render
// pass 200), then screen-space canvases (pass 300) by sortingOrder; inside a
// canvas parents before children, siblings in order. CanvasGroup alphas
// multiply into the vertex and text colours; scroll viewports and
// RectMask2D clip. Scratch buffers are reused, so a steady frame allocates
// nothing here.
#pragma once

namespace engine {

class Canvas;
class DrawList;

class UiRenderer {
public:
    static void DrawWorldCanvases(DrawList& dl);
    static void DrawScreenCanvases(DrawList& dl);
    // One root canvas, whatever its mode (if it can be seen now).
    static void DrawCanvas(const Canvas& canvas, DrawList& dl);
};

}  // namespace engine
