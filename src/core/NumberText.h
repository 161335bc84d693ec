// A number shown in a text, in the compact big-number form of every amount on
// screen (ToolMgr::ACNum). The text is formatted again only when the value,
// its prefix or its suffix changes, into a buffer kept from one time to the
// next, so a panel refreshed on every cash change costs nothing while its
// numbers stay the same.
#pragma once
#include <string>
#include <string_view>

namespace engine {
class Text;
}

class NumberText {
public:
    // Shows prefix + ACNum(value, false, unitCount) + suffix in `text` (null
    // shows nothing).
    void Show(engine::Text* text, double value, std::string_view prefix = {}, std::string_view suffix = {},
              int unitCount = 3);

private:
    const engine::Text* m_text = nullptr;
    double m_value = 0.0;
    int m_unitCount = 0;
    std::string m_prefix;
    std::string m_suffix;
    std::string m_buffer;
};
