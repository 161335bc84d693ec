// Small helpers shared by the services tests.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace services_test {

// A fresh directory under the system's temp folder, removed with the object.
class ScratchDir {
public:
    const std::string& path() const { return dir_.Path(); }

private:
    ::engine::testing::TempDir dir_;
};

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string SoundFile(const std::string& name) { return std::string(AR_RESOURCES_DIR) + "/Sound/" + name + ".wav"; }

}  // namespace services_test
