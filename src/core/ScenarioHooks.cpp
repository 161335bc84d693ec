/*
 * Keeps the dump sections in one list, in the order their names were first added.
 */
#include "core/ScenarioHooks.h"

namespace {
std::vector<std::pair<std::string, ScenarioHooks::Section>>& Sections() {
    // Built on first call, so registration works even during static initialization.
    static std::vector<std::pair<std::string, ScenarioHooks::Section>> s;
    return s;
}
}  // namespace

void ScenarioHooks::AddDumpSection(const std::string& name, Section section) {
    for (auto& [n, s] : Sections())
        if (n == name) {
            // Replacing keeps the section's place.
            s = std::move(section);
            return;
        }
    Sections().emplace_back(name, std::move(section));
}

const std::vector<std::pair<std::string, ScenarioHooks::Section>>& ScenarioHooks::DumpSections() { return Sections(); }
