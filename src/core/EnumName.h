// The text form of the game's enumeration values, used for save keys and
// logs ("BestScore" for TaskType::BestScore). Each enumeration provides an
// EnumName overload next to its declaration; a value without a name shows
// as its number.
#pragma once
#include <string_view>
