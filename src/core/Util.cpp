/*
 * Parses numbers without the locale, rounds them, and adjusts sprites, positions and fading of UI
 * objects. Both double readers go through ParseNumber, which checks the text, builds a normalised
 * copy and converts that; TooLarge then separates overflow from underflow. ParseInt has its own
 * stricter loop, with no separators, point or exponent. The UI helpers accept a null object and
 * then do nothing or return a zero position.
 */
#include "core/Util.h"

#include <cfenv>
#include <cmath>

#include "platform/compat/FromChars.h"
#include <string>

#include "core/LocalAssetMgr.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using engine::Log;

namespace {

enum class ParseError { None, Null, Format, Overflow };

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text, empty when the text is all blanks.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// For a clean number text that does not fit a double: whether it is beyond
// the largest value (rather than below the smallest), judged by the decimal
// exponent of its first significant digit.
bool TooLarge(const std::string& clean) {
    // Called only after from_chars reported out of range, so the value is far from 1 and the sign
    // of its exponent settles the question.
    size_t i = clean.front() == '-' ? 1 : 0;
    long magnitude = 0;
    bool seen = false;
    for (; i < clean.size() && IsDigit(clean[i]); ++i) {
        if (clean[i] != '0') seen = true;
        if (seen) ++magnitude;
    }
    // With only zeros before the point, the zeros after it count downwards: "0.001" gives -2,
    // while "123" gave 3 above.
    if (!seen && i < clean.size() && clean[i] == '.') {
        for (++i; i < clean.size() && clean[i] == '0'; ++i) --magnitude;
    }
    const size_t e = clean.find('e');
    if (e == std::string::npos) return magnitude > 0;
    // The exponent may be any length: beyond a long, only its sign matters.
    // magnitude + exp > 0 is asked without the sum, which could overflow.
    long exp = 0;
    // from_chars leaves `exp` untouched when it is out of range, so the sign is read from the text
    // itself.
    const char* first = clean.data() + e + 1;
    if (std::from_chars(first, clean.data() + clean.size(), exp).ec == std::errc::result_out_of_range)
        return *first != '-';
    // "123e400" asks 400 > -3 and is too large; "0.001e-400" asks -400 > 2 and is not.
    return exp > -magnitude;
}

// Checks the "en-US" number grammar by hand and hands a clean copy (no group
// separators, no leading '+') to from_chars, which never looks at the locale.
ParseError ParseNumber(std::string_view text, double& out) {
    std::string_view s = TrimBlanks(text);
    // The digits go into one buffer kept between calls, so reading a saved
    // number in play does not allocate.
    thread_local std::string clean;
    // Clearing keeps the capacity. The next call on this thread overwrites the buffer, so no view
    // of it may outlive this call.
    clean.clear();
    clean.reserve(s.size());
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') clean.push_back('-');
        ++i;
    }
    bool intDigits = false;
    // Group sizes are not checked: "1,234" and "12,34" both read as 1234. A comma after the point
    // stops the scan and fails the end check below.
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            clean.push_back(s[i]);
            intDigits = true;
        } else if (s[i] == ',' && intDigits) {
            continue;  // group separator, only after the first digit
        } else {
            break;
        }
    }
    bool fracDigits = false;
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            clean.push_back(s[i]);
            fracDigits = true;
        }
    }
    if (!intDigits && !fracDigits) return ParseError::Format;
    // "-.5" becomes "-0.5", the zero going in behind the sign.
    if (!intDigits) clean.insert(clean.front() == '-' ? 1 : 0, "0");
    // "5." becomes "5". This has to come before the exponent is added, because it looks at the
    // last character.
    if (!fracDigits && clean.back() == '.') clean.pop_back();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        // Written in lower case whatever the input had, since TooLarge searches for 'e'. A '+'
        // after it is dropped because from_chars does not accept one when TooLarge reads the
        // exponent.
        clean.push_back('e');
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            if (s[j] == '-') clean.push_back('-');
            ++j;
        }
        bool expDigits = false;
        for (; j < s.size() && IsDigit(s[j]); ++j) {
            clean.push_back(s[j]);
            expDigits = true;
        }
        if (!expDigits) return ParseError::Format;
        i = j;
    }
    // Everything must have been consumed, so "12abc" and "1 2" fail instead of giving a partial
    // number.
    if (i != s.size()) return ParseError::Format;
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small a value reads as zero; only one too large fails.
        if (!TooLarge(clean)) {
            // The sign survives underflow: "-1e-400" reads as -0.0.
            out = clean.front() == '-' ? -0.0 : 0.0;
            return ParseError::None;
        }
        return ParseError::Overflow;
    }
    if (ec != std::errc() || ptr != clean.data() + clean.size()) return ParseError::Format;
    out = v;
    return ParseError::None;
}

}  // namespace

bool Util::TryDoubleParse(std::optional<std::string_view> str, double& value) {
    // Starting from Null lets absent text fall through to the failure path without being parsed.
    ParseError err = ParseError::Null;
    double v = 0.0;
    if (str) err = ParseNumber(*str, v);
    if (err == ParseError::None) {
        value = v;
        return true;
    }
    value = 0.0;
    const char* why = err == ParseError::Null       ? "Value cannot be null."
                      : err == ParseError::Overflow ? "Value was either too large or too small for a Double."
                                                    : "Input string was not in a correct format.";
    Log::Error(std::string(str.value_or(std::string_view{})) + " Error:" + why);
    return false;
}

std::optional<double> Util::ParseDouble(std::string_view text) {
    double v = 0.0;
    if (ParseNumber(text, v) != ParseError::None) return std::nullopt;
    return v;
}

std::optional<int32_t> Util::ParseInt(std::string_view text) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !IsDigit(s.front())) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps `v` small enough that the next multiplication cannot
        // overflow 64 bits. The extra 1 lets the digits of -2147483648 through; without a minus
        // sign the range check below rejects them.
        if (v > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(v);
}

void Util::SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative) {
    if (!image) return;
    const engine::Sprite* sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
    if (!sprite) Log::Error("Sprite is null " + std::string(atlasName) + "/" + std::string(spriteName));
    image->sprite = sprite;
    if (setNative && sprite) {
        if (auto* rt = image->gameObject() ? image->gameObject()->GetComponent<engine::RectTransform>() : nullptr) {
            // A source rectangle without a positive width and height stands for the whole image.
            // Otherwise the rectangle's own size is used, so a 64 x 32 part of a larger image
            // gives 64 x 32.
            const bool whole = sprite->source.width <= 0.0f || sprite->source.height <= 0.0f;
            rt->sizeDelta = whole ? engine::Vector2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)}
                                  : engine::Vector2{sprite->source.width, sprite->source.height};
        }
    }
}

// nearbyint follows the thread's rounding mode, so the mode is set for this one call and then put
// back for other code. 2.5 gives 2 and 3.5 gives 4; -0.4 gives -0.0, which the last line turns
// into 0.0.
double Util::RoundHalfEven(double v) {
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(old);
    return r == 0.0 ? 0.0 : r;
}

engine::Vector3 Util::UiWorldPosition(const engine::Transform* t) {
    if (!t) return {};
    const auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    // Only overlay canvases need the conversion; for other modes, or without a canvas, the
    // transform's position is returned.
    if (!canvas || canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) return t->position();
    const auto* canvasRect = canvas->gameObject()->GetComponent<engine::RectTransform>();
    engine::Vector2 local;
    // The rectangle's centre goes from screen to canvas-local coordinates, then through the canvas
    // transform to the world with z 0. If the first step fails, the plain position is used.
    if (!canvasRect || !canvasRect->ScreenPointToLocal(rt->GetScreenRect().center(), local)) return t->position();
    return canvas->transform().TransformPoint({local.x, local.y, 0.0f});
}

void Util::SetAffordableLook(engine::Button* button, bool affordable) {
    if (!button) return;
    // The group is added on first use and found again on later calls.
    auto* group = AddMissingComponent<engine::CanvasGroup>(button->gameObject());
    const float alpha = affordable ? 1.0f : UNAFFORDABLE_ALPHA;
    // The exact comparison works because the same two constants are set each time, and it makes
    // repeated calls with an unchanged state cheap.
    if (group->alpha() != alpha) group->SetAlpha(alpha);
}
