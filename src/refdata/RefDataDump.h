// Adds the "tables" section to the scenario dump: the loaded row count of
// every table, by table name.
#pragma once

void RegisterRefDataDump();
