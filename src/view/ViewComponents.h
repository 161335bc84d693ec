// Registers the world view's component types (gain labels, animation event
// relay, crash marker) with the component registry; safe to call repeatedly.
#pragma once

void RegisterViewComponents();
