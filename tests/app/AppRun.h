// Runs the real `airroutes` binary for end-to-end tests: a fresh data folder
// per test, a script to run, and the dump it leaves.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

    // An X server of its own on a display it picks from the free ones (its
    // number comes back in `display` as ":N"). Returns once the server takes
    // clients, or -1 when it could not start.
    static pid_t StartXvfb(std::string* display, const char* screen = "600x1000x24") {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes the number once it listens; end of file means it died.
        std::string number;
        char c = 0;
        while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (pid <= 0) return -1;
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        *display = ":" + number;
        return pid;
    }

    using Point = std::array<double, 3>;
    static Point At(const nlohmann::json& p) { return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()}; }
    static double Distance(const Point& a, const Point& b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }

    // The saved route list ("Area_1_LINE_LIST") of all ten routes between the
    // first area's five airports, placed where `dump` has them, laid out so
    // that no two planes ever touch: the route from 1 to 5 bends east around
    // airport 3, and where straight routes cross, one of them flies 3 units
    // higher in its middle.
    static std::string TenRoutesOfTheFirstArea(const nlohmann::json& dump) {
        std::vector<Point> airport;
        for (const auto& a : dump["areas"][0]["airports"]) airport.push_back(At(a["position"]));
        nlohmann::json list = nlohmann::json::array();
        for (int from = 1; from <= static_cast<int>(airport.size()); ++from) {
            for (int to = from + 1; to <= static_cast<int>(airport.size()); ++to) {
                const Point a = airport[from - 1], b = airport[to - 1];
                std::vector<Point> path{a};
                if (from == 1 && to == 5) path.push_back({-18.0, a[1], -19.0});
                if ((from == 1 && to == 4) || (from == 3 && to == 4)) {
                    // Up 3 units from 9 units after the start to 9 units before the end.
                    const double length = Distance(a, b);
                    for (const auto& [at, up] : std::vector<std::pair<double, double>>{
                             {7.0, 0.0}, {9.0, 3.0}, {length - 9.0, 3.0}, {length - 7.0, 0.0}}) {
                        Point p;
                        for (int k = 0; k < 3; ++k) p[k] = a[k] + (b[k] - a[k]) * at / length;
                        p[1] += up;
                        path.push_back(p);
                    }
                }
                path.push_back(b);
                nlohmann::json points = nlohmann::json::array();
                for (const Point& p : path) points.push_back({{"x", p[0]}, {"y", p[1]}, {"z", p[2]}});
                list.push_back({{"points", points},
                                {"dotPosList", nlohmann::json::array()},
                                {"dotEulerList", nlohmann::json::array()},
                                {"startIndex", from},
                                {"finishIndex", to},
                                {"areaIndex", 1}});
            }
        }
        return nlohmann::json{{"target", list}}.dump();
    }

    nlohmann::json ReadJson(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
};
