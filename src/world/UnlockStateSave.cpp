/*
 * Turns saved text back into an unlock state; text ParseEnum rejects is logged and read as Lock,
 * without rewriting the save.
 */
#include "world/UnlockStateSave.h"

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "platform/log/Log.h"

UnlockState ReadUnlockState(const std::string& key) {
    const std::string text = LocalSave::GetString(key, std::string(EnumName(UnlockState::Lock)));
    if (auto parsed = ParseEnum<UnlockState>(text, false)) return *parsed;
    engine::Log::Warning(fmt::format("{} unknown state {}, read as Lock", key, text));
    return UnlockState::Lock;
}
