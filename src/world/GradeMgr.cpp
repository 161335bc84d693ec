/*
 * Keeps the player level and its experience, and separately a score and its best, announcing
 * changes through Send; all but the running score are saved. The experience cap follows from the
 * level, so a level change recomputes it before experience is measured again.
 */
#include "world/GradeMgr.h"

#include "core/GameEnums.h"
#include "core/SoundMgr.h"
#include <limits>

#include "core/LocalSave.h"
#include "core/SavedRange.h"
#include "core/Send.h"

void GradeMgr::Init() {
    // Level 1 up (one below the largest int, so the next level still counts);
    // experience from 0 to the level's cap.
    m_curGrade = SavedRange::Int("Grade", 1, 1, std::numeric_limits<int>::max() - 1);
    // Needed before the experience is read, as the cap bounds it: level 3 gives 50 + 30 x 2 = 110.
    MaxExpCalculation();
    m_curExp = SavedRange::Float("CUR_EXP", 1.0f, 0.0f, m_maxExp);
}

void GradeMgr::SetCurGrade(int value) {
    const int old = m_curGrade;
    m_curGrade = value;
    LocalSave::SetInt("Grade", value);
    MaxExpCalculation();
    Send::Post(SendType::GradeChange, int32_t{value - old}, int32_t{value});
    Send::SendMsg(SendType::RefreshNewButton);
}

void GradeMgr::SetCurExp(float value) {
    m_curExp = value;
    // Negated so that a NaN also ends at the cap.
    if (!(m_maxExp > value)) {
        m_curExp = m_maxExp;
        Send::SendMsg(SendType::EnableUpgradeBtn);
    }
    LocalSave::SetFloat("CUR_EXP", m_curExp);
    Send::Post(SendType::ExpChange, m_curExp / m_maxExp);
}

void GradeMgr::Upgrade() {
    SoundMgr::Play(SoundMgr::SOUND_LEVEL_UP);
    // Level first, so the zero experience is posted against the new cap.
    SetCurGrade(m_curGrade + 1);
    SetCurExp(0.0f);
}

void ScoreMgr::Init() { m_bestScore = LocalSave::GetInt(TaskType::BestScore, 0); }

void ScoreMgr::SetScore(int value) {
    const int old = m_score;
    m_score = value;
    if (m_bestScore < value) SetBestScore(value);
    Send::Post(SendType::ScoreChange, int32_t{value - old}, int32_t{value});
}

void ScoreMgr::SetBestScore(int value) {
    m_bestScore = value;
    LocalSave::SetInt(TaskType::BestScore, value);
    Send::Post(SendType::TaskValueChange, TaskType::BestScore);
}
