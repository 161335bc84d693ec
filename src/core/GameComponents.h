// Registers the game's components with the component registry so that
// prefabs and window layouts can name them.
#pragma once

void RegisterCoreComponents();
