// The JSON text without its layout: the spaces, tabs and line breaks between
// tokens are dropped (one space stays where two numbers or words would
// otherwise run together, so a broken file stays broken), strings are kept
// byte for byte. The parser reads every character it is given one at a time,
// and the shipped files are more than half indentation.
#pragma once
#include <string>
#include <string_view>

namespace engine::jsonf {

std::string CompactJson(std::string_view text);

}  // namespace engine::jsonf
