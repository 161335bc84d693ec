// The UI module: registers the UI components, lays out grids and scroll
// views once a frame after LateUpdate, and adds the canvas render passes
// (world-space canvases at 200, screen-space canvases at 300).
// EventSystem::Process() is not a frame system: the backend calls it after
// feeding input and before Engine::Step (see EventSystem.h).
#pragma once

namespace engine {

void InstallUiModule();

// Seats the screen-space canvases and lays out every enabled grid. Runs each
// frame (after LateUpdate, and again before drawing); tests call it directly.
void UpdateUiLayout();

}  // namespace engine
