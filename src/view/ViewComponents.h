// Registers the world view's component types (gain labels and their
// animation event relay, crash marker, flying coins, spinners, billboards,
// counting labels, followers) with the component registry, and the panels'
// frame-end refresh with the engine; safe to call repeatedly.
#pragma once

void RegisterViewComponents();
