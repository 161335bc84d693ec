/*
 * Keeps the last text with the inputs it was made from and formats again only when one of them
 * differs, the target text included.
 */
#include "core/NumberText.h"

#include "core/ToolMgr.h"
#include "platform/ui/Text.h"

void NumberText::Show(engine::Text* text, double value, std::string_view prefix, std::string_view suffix,
                      int unitCount) {
    if (!text) return;
    const bool same = m_text == text && m_value == value && m_unitCount == unitCount && m_prefix == prefix &&
                      m_suffix == suffix;
    if (!same) {
        m_text = text;
        m_value = value;
        m_unitCount = unitCount;
        m_prefix.assign(prefix);
        m_suffix.assign(suffix);
        ToolMgr::Instance().ACNumTo(m_buffer, value, false, unitCount);
        m_buffer.insert(0, m_prefix);
        m_buffer += m_suffix;
    }
    // Runs on unchanged input too, so a text altered elsewhere meanwhile is put right.
    text->SetText(m_buffer);
}
