// The game's door to the analytics SDKs: design events with colon-joined
// arguments ("AirportUnlock:1:3") and the social SDK's events. On a desktop
// both land in engine::AnalyticsSink (analytics.jsonl); social events carry
// the parameter "sdk": "social" so that the two can be told apart.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class SDKBundle {
public:
    // One argument of an event, kept as the text the event name gets.
    class Arg {
    public:
        Arg(int32_t v);
        Arg(int64_t v);
        Arg(float v);
        Arg(double v);
        Arg(bool v);  // "True" / "False"
        Arg(const char* v) : text_(v ? v : "") {}
        Arg(std::string_view v) : text_(v) {}
        Arg(std::string v) : text_(std::move(v)) {}
        const std::string& text() const { return text_; }

    private:
        std::string text_;
    };

    // Design events take at most this many arguments.
    static constexpr int kMaxEventArgs = 4;

    // Sends eventName + ":" + arg for each argument. More than kMaxEventArgs
    // arguments is reported as an error, and the event is still sent.
    static void TrackCustomEvent(std::string_view eventName, std::span<const Arg> _objs);
    static void TrackCustomEvent(std::string_view eventName, std::initializer_list<Arg> _objs = {});
    // An event of the social analytics SDK.
    static void TrackSocialEvent(std::string_view eventName);

    // The event name TrackCustomEvent sends.
    static std::string EventText(std::string_view eventName, std::span<const Arg> _objs);
};
