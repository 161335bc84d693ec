// The missions and the offline stamp in the scenario dump: "missions" (each
// slot), "completeCount" and "offlineDate".
#pragma once

void RegisterMissionOfflineDump();
