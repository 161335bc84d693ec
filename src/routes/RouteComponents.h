// Registers the route, plane and world-effect components with the component
// registry so that prefabs can name them. Call once at start-up.
#pragma once

void RegisterRouteComponents();
