// The store-rating entry point ("ShowRate"). A desktop has no store to open,
// so it logs the request and lets the game thank the player (a tip).
#pragma once
#include <functional>

namespace engine {

class RatingBridge {
public:
    // Logs "ShowRate" (info) and calls the thank-you handler, if any.
    static void ShowRate();
    static void SetThankYouHandler(std::function<void()> handler);
    // ShowRate calls since the start or the last Reset.
    static int CallCount();
    // Drops the handler and the count (Engine::Reset calls it).
    static void Reset();
};

}  // namespace engine
