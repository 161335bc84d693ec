// The page's save folder: a folder of the page's file system kept in the
// browser's IndexedDB (emscripten's IDBFS), so that the store in it outlives
// a reload or a closed tab.
//
// The folder is loaded from IndexedDB before the game opens anything in it,
// and written back whole: after the files in it changed, at most once a
// second, and at once when asked (the page being hidden, the game quitting).
// One write-back is one IndexedDB transaction, taken between two frames: it
// holds every changed file as it was at that moment or, when it fails,
// nothing. A folder that could not be loaded is never written back, so a
// passing failure of the browser's storage cannot replace the saved game
// with a fresh one.
//
// Built only for the web (emscripten).
#pragma once
#include <functional>
#include <string>

namespace engine {

// Mounts `dir` (created if missing) on IndexedDB and loads it; `ready` runs
// once the files are there (`loaded` true) or the load failed (false, with
// the browser's reason): in both cases the folder can be used, but only a
// loaded one is written back. Returns at once; `ready` runs later, from the
// browser's event loop.
void MountSaveFolder(const std::string& dir, std::function<void(bool loaded, const std::string& error)> ready);

// After a frame: starts a write-back when a file in the folder changed since
// the last one began and that was a second or more ago.
void SaveFolderAfterFrame();

// Starts a write-back now (or right after the one under way).
void SaveFolderNow();

}  // namespace engine
