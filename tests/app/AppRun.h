// Runs the real `airroutes` binary for end-to-end tests: a fresh data folder
// per test, a script to run, and the dump it leaves.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

struct AppRun : ::testing::Test {
    engine::testing::TempDir temp;
    std::filesystem::path dir = temp.Path();
    std::filesystem::path data = dir / "data";

    static std::string Bin() { return AR_BINARY; }

    // Runs a shell command; returns its exit status, output in `out`.
    static int Shell(const std::string& cmd, std::string* out = nullptr) {
        std::string full = cmd + " 2>&1";
        FILE* p = popen(full.c_str(), "r");
        if (!p) return -1;
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        const int st = pclose(p);
        if (out) *out = text;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }

    int RunScript(const std::string& script, std::string* out = nullptr, const std::string& extra = "") {
        const auto path = dir / "script.txt";
        std::ofstream(path) << script;
        return Shell("cd " + dir.string() + " && " + Bin() + " --headless --seed 1 --data-dir " + data.string() +
                         " --script " + path.string() + " " + extra,
                     out);
    }

    // An X server of its own on `display` (":N"), for runs of the real window.
    static pid_t StartXvfb(const std::string& display, const char* screen = "600x1000x24") {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0) std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return pid;
    }

    nlohmann::json ReadJson(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
};
