/*
 * Gets the per-user folder from SDL and strips its trailing separators.
 */
#include "platform/backend/sdl/DataDir.h"

#include <SDL.h>

namespace engine {

std::string DefaultDataDir() {
    // SDL_GetPrefPath needs no SDL_Init.
    char* p = SDL_GetPrefPath("AirRoutes", "AirRoutes");
    if (!p) return {};
    std::string dir(p);
    // SDL allocated the path, so SDL frees it, after the copy.
    SDL_free(p);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

}  // namespace engine
