// The player actions a scenario can take without the screens: `give` adds
// to the wallet or the experience through their own setters, and `act NAME
// ARGS` does exactly what the named button does.
#pragma once
#include <string>
#include <vector>

// words: the command's words after "give" or "act". False with `why` when the
// action cannot be taken (unknown name, bad argument, button not available);
// `unreadable`, when given, is set when the words themselves are wrong
// (unknown name, missing or bad number) rather than the button refused.
bool RunGive(const std::vector<std::string>& words, std::string& why, bool* unreadable = nullptr);
bool RunAct(const std::vector<std::string>& words, std::string& why, bool* unreadable = nullptr);
