/*
 * Converts preference values to and from text and runs one command against a store the caller has
 * opened. A command passes through its checks in order: word count, then kind and value, then
 * whether the store can do the job. Only then does it read or change anything, and a change is
 * committed before the command returns. Results go to out and problems to err, and the return
 * value tells bad usage (2) from a failed command (1).
 */
#include "platform/prefs/PrefText.h"

#include "platform/compat/FromChars.h"
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr const char* kUsage =
    "usage: airroutes prefs list\n"
    "       airroutes prefs get KEY\n"
    "       airroutes prefs set KEY int|float|string VALUE\n"
    "       airroutes prefs delete KEY\n";

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so ptr has to reach the end: "12abc"
    // stops at 'a' and is refused. "2147483648" is refused as an int32 through ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

int Usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// A store file that cannot take writes fails a change before it is made.
bool RefuseUnsaveable(const PreferenceStore& store, std::ostream& err) {
    // A store with no file and no recorded problem is a plain memory store, and changing that is
    // allowed.
    if (store.IsPersistent() || store.SaveProblem().empty()) {
        return false;
    }
    err << "cannot save: " << store.SaveProblem() << '\n';
    return true;
}

// A store file that could not be read at all has nothing to show.
bool RefuseUnreadable(const PreferenceStore& store, std::ostream& err) {
    // A read-only store also has a problem recorded, but its rows were loaded, so list and get go
    // on.
    if (store.IsPersistent() || store.ReadOnly() || store.SaveProblem().empty()) {
        return false;
    }
    err << "cannot read the store: " << store.SaveProblem() << '\n';
    return true;
}

int CommitOrReport(PreferenceStore& store, std::ostream& err) {
    // Waits a limited time for another process's lock. On failure the change is not in the file,
    // so the command must not return 0.
    if (!store.Commit(PreferenceStore::kQuitLockWaitMs)) {
        err << "cannot save: "
            << (store.SaveProblem().empty() ? "could not save the store " + store.Path() : store.SaveProblem())
            << '\n';
        return 1;
    }
    return 0;
}

} // namespace

std::string FormatPrefValue(const PrefValue& value) {
    switch (value.kind) {
    case PrefKind::Int: return fmt::format("{}", value.i);
    case PrefKind::Float: return fmt::format("{}", value.f); // shortest round-trip text
    case PrefKind::String: return value.s;
    }
    return {};
}

std::string FormatPrefKind(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int: return "int";
    case PrefKind::Float: return "float";
    case PrefKind::String: return "string";
    }
    return {};
}

std::optional<PrefKind> ParsePrefKind(std::string_view text) {
    for (PrefKind kind : {PrefKind::Int, PrefKind::Float, PrefKind::String}) {
        // Matching against FormatPrefKind keeps both directions on the same words. Case counts:
        // "Int" is not a kind.
        if (text == FormatPrefKind(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<PrefValue> ParsePrefValue(PrefKind kind, std::string_view text) {
    switch (kind) {
    case PrefKind::Int:
        if (auto v = ParseWhole<int32_t>(text)) {
            return PrefValue::Int(*v);
        }
        return std::nullopt;
    case PrefKind::Float:
        // from_chars is locale independent and rejects out-of-range text.
        if (auto v = ParseWhole<float>(text)) {
            return PrefValue::Float(*v);
        }
        return std::nullopt;
    case PrefKind::String: return PrefValue::String(std::string(text));
    }
    return std::nullopt;
}

int RunPrefsTool(PreferenceStore& store, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err) {
    if (args.empty()) {
        return Usage(err);
    }
    const std::string& command = args[0];

    // The word count is part of each match, so "list" with an extra word falls through to the
    // usage text at the end.
    if (command == "list" && args.size() == 1) {
        if (RefuseUnreadable(store, err)) {
            return 1;
        }
        for (const auto& [key, value] : store.Entries()) {
            out << key << '\t' << FormatPrefKind(value.kind) << '\t' << FormatPrefValue(value) << '\n';
        }
        return 0;
    }

    if (command == "get" && args.size() == 2) {
        if (RefuseUnreadable(store, err)) {
            return 1;
        }
        const PrefValue* value = store.Find(args[1]);
        if (value == nullptr) {
            err << "no such key: " << args[1] << '\n';
            return 1;
        }
        out << FormatPrefValue(*value) << '\n';
        return 0;
    }

    if (command == "set" && args.size() == 4) {
        // Kind and value are checked before the store, so a mistyped command returns 2 even when
        // the store cannot be saved.
        const std::optional<PrefKind> kind = ParsePrefKind(args[2]);
        if (!kind) {
            err << "unknown kind: " << args[2] << " (expected int, float or string)\n" << kUsage;
            return 2;
        }
        std::optional<PrefValue> value = ParsePrefValue(*kind, args[3]);
        if (!value) {
            // Any text is a valid string, so only the two number kinds can fail here.
            err << "not a valid " << (*kind == PrefKind::Int ? "int32" : "float32")
                << " value: " << args[3] << '\n';
            return 2;
        }
        if (RefuseUnsaveable(store, err)) {
            return 1;
        }
        store.Set(args[1], std::move(*value));
        return CommitOrReport(store, err);
    }

    if (command == "delete" && args.size() == 2) {
        if (RefuseUnsaveable(store, err)) {
            return 1;
        }
        // A missing key ends here with 1, before any commit.
        if (!store.DeleteKey(args[1])) {
            err << "no such key: " << args[1] << '\n';
            return 1;
        }
        return CommitOrReport(store, err);
    }

    return Usage(err);
}

} // namespace engine
