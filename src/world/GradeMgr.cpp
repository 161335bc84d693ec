#include "world/GradeMgr.h"

#include "core/GameEnums.h"
#include "core/LocalSave.h"
#include "core/Send.h"

void GradeMgr::Init() {
    m_curGrade = LocalSave::GetInt("Grade", 1);
    m_curExp = LocalSave::GetFloat("CUR_EXP", 1.0f);
    MaxExpCalculation();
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
    if (!(m_maxExp > value)) {
        m_curExp = m_maxExp;
        Send::SendMsg(SendType::EnableUpgradeBtn);
    }
    LocalSave::SetFloat("CUR_EXP", m_curExp);
    Send::Post(SendType::ExpChange, m_curExp / m_maxExp);
}

void GradeMgr::Upgrade() {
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
