// Registers the window framework's components (and every screen) so that
// window layouts can name them.
#pragma once

void RegisterUiComponents();
