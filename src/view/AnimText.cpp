/*
 * Counts a label from its shown value to a target. SetTarget either jumps or starts a count,
 * Update advances it each frame, and every change of value or prefix rebuilds the text.
 */
#include "view/AnimText.h"

#include <cstdlib>

#include <fmt/format.h>

#include "core/ToolMgr.h"
#include "platform/json/JsonFields.h"
#include "platform/time/Time.h"

void AnimText::SetHeadStr(std::string head) {
    headStr = std::move(head);
    RefreshText();
}

void AnimText::SetAnimTime(float seconds) { animTime = seconds; }

void AnimText::SetTarget(int32_t v) {
    // In 64 bits so that far-apart values cannot overflow the difference.
    const int64_t diff = std::llabs(static_cast<int64_t>(curValue) - v);
    // With no counting time there is nothing to count through.
    if (diff <= skipNumLimit || skipAnim || animTime <= 0.0f) {
        lastValue = curValue = targetValue = v;
        // Marks the count as finished, so Update returns at once.
        curAnimTime = animTime;
        skipAnim = false;
        RefreshText();
        return;
    }
    targetValue = v;
    curAnimTime = 0.0f;
    // Starts from the value on screen, so a new target in mid-count causes no jump.
    lastValue = curValue;
}

void AnimText::Update() {
    // Also keeps an animTime of 0 away from the division below.
    if (curAnimTime >= animTime) return;
    curAnimTime += engine::Time::deltaTime;
    curValue = ToolMgr::Lerp(lastValue, targetValue, curAnimTime / animTime);
    // The last frame can overshoot the time, so the exact target is set.
    if (curAnimTime >= animTime) curValue = targetValue;
    RefreshText();
}

void AnimText::OnDisable() { skipAnim = true; }

void AnimText::LoadFields(const nlohmann::json& j) {
    Text::LoadFields(j);
    headStr = engine::jsonf::String(j, "headStr", headStr);
    animTime = engine::jsonf::Float(j, "animTime", animTime);
    skipNumLimit = engine::jsonf::Int(j, "skipNumLimit", skipNumLimit);
}

void AnimText::RefreshText() { text = fmt::format("{}{}", headStr, curValue); }
