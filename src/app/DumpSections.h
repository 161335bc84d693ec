// The game's models in the scenario dump, under the names scripts rely on.
#pragma once

void RegisterGameDumpSections();
