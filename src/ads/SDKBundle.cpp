/*
 * Flattens events into single strings for the analytics sink. Arguments become text when an Arg is
 * constructed, so EventText only has to join them. Both TrackCustomEvent overloads end in the span
 * one; social events skip the joining and carry a JSON parameter instead.
 */
#include "ads/SDKBundle.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/services/AnalyticsSink.h"

SDKBundle::Arg::Arg(int32_t v) : text_(fmt::format("{}", v)) {}
SDKBundle::Arg::Arg(int64_t v) : text_(fmt::format("{}", v)) {}
SDKBundle::Arg::Arg(float v) : text_(fmt::format("{}", v)) {}
SDKBundle::Arg::Arg(double v) : text_(fmt::format("{}", v)) {}
// Spelled out because fmt would write lowercase "true" and "false".
SDKBundle::Arg::Arg(bool v) : text_(v ? "True" : "False") {}

std::string SDKBundle::EventText(std::string_view eventName, std::span<const Arg> _objs) {
    std::string text(eventName);
    for (const Arg& a : _objs) {
        // An empty argument still adds its colon, which keeps later arguments in position.
        text += ':';
        text += a.text();
    }
    return text;
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, std::span<const Arg> _objs) {
    if (_objs.size() > static_cast<size_t>(kMaxEventArgs)) {
        engine::Log::Error("Event Error");
        engine::Log::Error(fmt::format("More than  {0} events count, please use other methods!", kMaxEventArgs));
    }
    engine::AnalyticsSink::Get().Log(EventText(eventName, _objs));
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, std::initializer_list<Arg> _objs) {
    TrackCustomEvent(eventName, std::span<const Arg>(_objs.begin(), _objs.size()));
}

void SDKBundle::TrackSocialEvent(std::string_view eventName) {
    engine::AnalyticsSink::Get().Log(eventName, nlohmann::json{{"sdk", "social"}});
}
