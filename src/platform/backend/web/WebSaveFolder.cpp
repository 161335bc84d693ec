#include "platform/backend/web/WebSaveFolder.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <utility>

#include "platform/log/Log.h"

namespace engine {

namespace {

// The folder's state lives on the page (Module.saveFolder), where the
// browser's callbacks find it; a browser test reads `writes` from there too.
// A write-back starts from the files' names, sizes and times (the signature):
// whatever changes after that moment waits for the next one.
EM_JS(void, ar_save_folder_mount, (const char* dirText), {
    var dir = UTF8ToString(dirText);
    var s = {dir : dir, loaded : false, busy : true, again : false, started : 0, checked : 0,
             seen : "", writes : 0, failures : 0, lastError : ""};
    Module["saveFolder"] = s;
    var signature = function(path) {
        var out = "";
        FS.readdir(path).forEach(function(name) {
            if (name === "." || name === "..") return;
            var child = path + "/" + name;
            var st = FS.stat(child);
            out += child + " " + st.mtime.getTime() + " " + st.size + "\n";
            if (FS.isDir(st.mode)) out += signature(child);
        });
        return out;
    };
    var reason = function(err) {
        if (!err) return "unknown error";
        return String(err.message || err.name || err);
    };
    s.signature = function() { return signature(dir); };
    s.write = function() {
        s.busy = true;
        s.again = false;
        s.started = performance.now();
        s.seen = s.signature();
        FS.syncfs(false, function(err) {
            s.busy = false;
            if (err) {
                s.failures++;
                s.lastError = reason(err);
                s.seen = "";  // tried again after the usual wait
            } else {
                s.writes++;
            }
            Module["_ar_web_save_folder_written"](err ? 0 : 1);
            if (s.again) s.write();
        });
    };
    try {
        FS.mkdirTree(dir);
        // Emscripten's IDBFS stops the whole page when there is no IndexedDB
        // at all; the folder then stays in memory, unloaded.
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("the browser offers no IndexedDB");
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        s.busy = false;
        s.lastError = reason(e);
        Module["_ar_web_save_folder_loaded"](0);
        return;
    }
    FS.syncfs(true, function(err) {
        s.busy = false;
        if (err) {
            s.lastError = reason(err);
        } else {
            s.loaded = true;
            s.seen = s.signature();
            s.started = performance.now();
        }
        Module["_ar_web_save_folder_loaded"](err ? 0 : 1);
    });
});

// Checks for changes at most four times a second, writes at most once.
EM_JS(void, ar_save_folder_tick, (), {
    var s = Module["saveFolder"];
    if (!s || !s.loaded || s.busy) return;
    var now = performance.now();
    if (now - s.started < 1000 || now - s.checked < 250) return;
    s.checked = now;
    if (s.signature() !== s.seen) s.write();
});

EM_JS(void, ar_save_folder_now, (), {
    var s = Module["saveFolder"];
    if (!s || !s.loaded) return;
    if (s.busy) {
        s.again = true;
    } else {
        s.write();
    }
});

EM_JS(void, ar_save_folder_error, (char* out, int size), {
    var s = Module["saveFolder"];
    stringToUTF8(s ? s.lastError : "", out, size);
});

std::function<void(bool, const std::string&)> g_ready;
int g_failedWrites = 0;  // the current run of failed write-backs

std::string LastError() {
    char text[512] = {};
    ar_save_folder_error(text, sizeof text);
    return text;
}

}  // namespace

void MountSaveFolder(const std::string& dir, std::function<void(bool loaded, const std::string& error)> ready) {
    g_ready = std::move(ready);
    ar_save_folder_mount(dir.c_str());
}

void SaveFolderAfterFrame() { ar_save_folder_tick(); }

void SaveFolderNow() { ar_save_folder_now(); }

}  // namespace engine

// Called by the page when the folder's load ended.
extern "C" EMSCRIPTEN_KEEPALIVE void ar_web_save_folder_loaded(int loaded) {
    auto ready = std::move(engine::g_ready);
    engine::g_ready = nullptr;
    if (ready) ready(loaded != 0, loaded ? std::string() : engine::LastError());
}

// Called by the page after each write-back; a run of failures is logged once.
extern "C" EMSCRIPTEN_KEEPALIVE void ar_web_save_folder_written(int ok) {
    using engine::Log;
    if (!ok) {
        if (engine::g_failedWrites++ == 0)
            Log::Error(fmt::format("Save: cannot write the saved game into the browser's storage ({}); "
                                   "trying again",
                                   engine::LastError()));
        return;
    }
    if (engine::g_failedWrites > 0)
        Log::Info(fmt::format("Save: written into the browser's storage again after {} failed tries",
                              engine::g_failedWrites));
    engine::g_failedWrites = 0;
}
