// Window tests run against a private resource folder: the game's own UI root,
// mask and tap-outside catcher, plus window layouts that each test writes
// with the settings it needs. Probe windows record every framework step.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreFixture.h"
#include "support/TempDir.h"
#include "platform/render/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "ui/BaseWindowWrapper.h"

namespace windowtest {

// Every step any probe window went through, as "Name.Step".
inline std::vector<std::string>& Steps() {
    // A local static in an inline function gives every source file that includes this header the
    // same list. It outlives a test, so SetUp empties it.
    static std::vector<std::string> s;
    return s;
}
// Entries must match in full: "ProbeA.OnOpen" does not count "ProbeA.OnPreOpen".
inline int CountSteps(const std::string& entry) {
    int n = 0;
    for (const auto& s : Steps()) n += s == entry;
    return n;
}

// T is the concrete window itself, which lets the shared code put that window's own type name in
// front of each step.
template <class T>
class ProbeWindow : public BaseWindowWrapper<T> {
public:
    // Counts closes that arrive through the virtual CloseWindow, which tells them from closes the
    // manager carries out directly.
    int closeWindowCalls = 0;
    void CloseWindow() override {
        ++closeWindowCalls;
        Note("CloseWindow");
        // The base does the real closing; without this call the window would be counted as closed
        // but stay open.
        BaseWindow::CloseWindow();
    }

protected:
    void InitCtrl() override { Note("InitCtrl"); }
    void OnPreOpen() override { Note("OnPreOpen"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnPreClose() override { Note("OnPreClose"); }
    void OnClose() override {
        Note("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Note("InitMsg"); }
    void ClearMsg() override { Note("ClearMsg"); }

private:
    void Note(const char* step) { Steps().push_back(std::string(T::kTypeName) + "." + step); }
};

// Declares a probe class that differs from the others in its name alone, so several windows can be
// open side by side.
#define AR_PROBE_WINDOW(Name)                  \
    class Name : public ProbeWindow<Name> {    \
        AR_COMPONENT(Name)                     \
    };
AR_PROBE_WINDOW(ProbeA)
AR_PROBE_WINDOW(ProbeB)
AR_PROBE_WINDOW(ProbeC)
#undef AR_PROBE_WINDOW

struct WindowFixture : CoreFixture {
    // Belongs to the fixture object, so it stays the same when a test repeats SetUp for its next
    // case, and layouts already written remain until overwritten.
    engine::testing::TempDir dir;

    void SetUp() override {
        CoreFixture::SetUp();
        auto& r = engine::ComponentRegistry::Get();
        r.Register<ProbeA>();
        r.Register<ProbeB>();
        r.Register<ProbeC>();
        Steps().clear();
        // Taps are given in pixels, so the screen size has to be fixed for them to hit the same
        // spot every time.
        engine::Screen::width = 720;
        engine::Screen::height = 1280;
        namespace fs = std::filesystem;
        const fs::path from(AR_RESOURCES_DIR);
        // Copied under the same relative paths, because resources are looked up relative to the
        // root set below. Overwriting is needed since a repeated SetUp finds the files already
        // there.
        for (const char* f : {"ui/UIRoot.json", "ui/Prefab/WindowMask.json", "ui/Prefab/WindowClose.json",
                              "Settings/layers.json"}) {
            fs::create_directories((fs::path(dir.Path()) / f).parent_path());
            fs::copy_file(from / f, fs::path(dir.Path()) / f, fs::copy_options::overwrite_existing);
        }
        engine::Resources::SetRoot(dir.Path());
    }
    // The base shuts down while the private folder is still the root. The root is then put back so
    // that later tests do not read from this folder.
    void TearDown() override {
        CoreFixture::TearDown();
        engine::Resources::SetRoot(AR_RESOURCES_DIR);
    }

    // Writes "ui/Win_<name>.json": a full-screen window driven by `script`
    // (none: no window component) with these WindowInfo fields, and a
    // 300 x 200 "Content" panel in the middle that catches taps.
    void WriteWindow(const std::string& name, const std::string& script, const nlohmann::json& info) {
        nlohmann::json comps = nlohmann::json::array();
        // Anchors at 0 and 1 with no size difference stretch the window over its whole parent.
        comps.push_back({{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}});
        // Works on a copy because the type is added to it. A null or empty value becomes an object
        // at that point, so a test may pass empty braces.
        nlohmann::json wi = info;
        wi["type"] = "WindowInfo";
        comps.push_back(wi);
        if (!script.empty()) comps.push_back({{"type", script}});
        nlohmann::json content;
        content["name"] = "Content";
        content["components"] = nlohmann::json::array(
            {{{"type", "RectTransform"}, {"sizeDelta", {300, 200}}}, {{"type", "Image"}, {"color", "#336699FF"}}});
        nlohmann::json layout;
        layout["name"] = "Win_" + name;
        layout["components"] = comps;
        layout["children"] = nlohmann::json::array({content});
        std::filesystem::create_directories(dir.Path() + "/ui");
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // window is opened from it.
        std::ofstream(dir.File("ui/Win_" + name + ".json")) << layout.dump(2);
    }
    void WriteProbe(const std::string& name, const nlohmann::json& info) { WriteWindow(name, name, info); }

    // Compares the whole message, not a part of it, and the level must match too.
    static bool LoggedAt(engine::LogLevel level, const std::string& text) {
        for (const auto& l : engine::Log::Captured())
            if (l.text == text && l.level == level) return true;
        return false;
    }
    // Counts whole-message matches at any level.
    static int CountLogged(const std::string& text) {
        int n = 0;
        for (const auto& l : engine::Log::Captured()) n += l.text == text;
        return n;
    }
};

}  // namespace windowtest
