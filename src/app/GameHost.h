// One run of the game, shared by the window, the headless loop and the
// scenario runner: data folder, log, save store, resources and services set
// up; the first scene built; then frames, focus changes, quit, the state dump
// and screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/scene/Object.h"

namespace engine {
class PreferenceStore;
}

class Launch;

class GameHost {
public:
    explicit GameHost(const Options& options);
    ~GameHost();

    // Prepares everything and creates the first scene. False (with `error`) if
    // the run cannot start at all.
    bool Boot(std::string& error);

    // One frame: UI event dispatch on the input fed so far, then the engine step.
    void Frame(float dt);
    // The UI event dispatch and the keys (Esc, back) on the input fed so far;
    // the window calls it before each engine step, Frame() does it itself.
    void DispatchInput();
    void FocusChanged(bool focus);
    // A new game on a fresh store, the old store kept beside it as
    // "prefs.sqlite.backup-<time>"; asked for through ResetProgress and run
    // between frames. False (with a tip) when the store cannot be set aside:
    // the game then goes on from it unchanged.
    bool StartOver();
    void Quit();
    bool HasQuit() const { return quit_; }
    // Why the quit could not save every change; empty when it did.
    const std::string& UnsavedAtQuit() const { return unsavedAtQuit_; }

    nlohmann::ordered_json Dump() const;
    bool Screenshot(const std::string& path, std::string& error);

    const std::string& DataDir() const { return dataDir_; }
    engine::PreferenceStore& Store() { return *store_; }
    int MessageCount(const std::string& name) const;

private:
    void BuildFirstScene();
    // The services of one game and its first scene (at boot and after a reset).
    void StartRun();
    // While the store cannot save, the tip line says so: after a second of
    // failing, then every half minute.
    void ShowSaveProblem();
    Options options_;
    std::string dataDir_;
    std::unique_ptr<engine::PreferenceStore> store_;
    // Posts by type name; every known type is entered at boot (the dump lists only those sent).
    std::map<std::string, int, std::less<>> messageCounts_;
    bool quit_ = false;
    std::string unsavedAtQuit_;
    double saveProblemSince_ = -1.0;  // unscaled time the problem was first seen
    double saveProblemShown_ = -1.0;
    std::string tipAtStart_;  // shown once the run's first frames are up
    engine::Ref<Launch> launch_;
    // The engine's end-of-frame commit of this run's store (0 before Boot).
    uint64_t commitSystem_ = 0;
};

// Resolves the data folder (the given one or the platform's) and creates it
// (owner-only). Empty with `error` set when that fails.
std::string PrepareDataDir(const std::string& requested, std::string& error);
