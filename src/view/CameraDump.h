// The camera in the scenario dump: "viewType" ("Upgrade" or "Line") and
// "camera" ({"position": [x, y, z], "orthoSize": f}; null without a camera).
#pragma once

void RegisterCameraDump();
