#pragma once
// Text forms of preference values and the logic of the `prefs` command of the
// game's command line (list, get, set, delete), kept here so it is testable.

#include "platform/prefs/PreferenceStore.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Ints in decimal, floats in the shortest text that reads back to the same
// float32 ("0.1", "-0", "1e+20", "inf", "nan"), strings as they are. Never
// depends on the locale.
std::string FormatPrefValue(const PrefValue& value);

// "int", "float" or "string".
std::string FormatPrefKind(PrefKind kind);
std::optional<PrefKind> ParsePrefKind(std::string_view text);

// Strict: the whole text must be a value of the kind (int32 in decimal; a
// float32 in decimal or exponent form, "inf" or "nan"; any string). Empty
// when it is not, or when the number is out of range.
std::optional<PrefValue> ParsePrefValue(PrefKind kind, std::string_view text);

// `args` are the words after "prefs". Returns the process exit code: 0 done,
// 1 no such key, or the store could not be saved (or, to list or get, read),
// 2 bad usage.
int RunPrefsTool(PreferenceStore& store, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err);

} // namespace engine
