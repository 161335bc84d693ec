// The player level and the experience towards the next one. Experience fills
// up to the level's cap and stops there; the player takes the level-up.
#pragma once
#include "core/Singleton.h"

class GradeMgr : public Singleton<GradeMgr> {
public:
    static constexpr float DefaultMaxExp = 50.0f;
    static constexpr float LEVEL_ADD_EXP = 30.0f;

    void Init();
    void Clear() {}

    int CurGrade() const { return m_curGrade; }
    void SetCurGrade(int value);
    float CurExp() const { return m_curExp; }
    void SetCurExp(float value);
    float MaxExp() const { return m_maxExp; }

    float GetPercent() const { return m_curExp / m_maxExp; }
    bool CheckExpMax() const { return m_curExp >= m_maxExp; }
    void Upgrade();

private:
    void MaxExpCalculation() { m_maxExp = DefaultMaxExp + LEVEL_ADD_EXP * static_cast<float>(m_curGrade - 1); }
    int m_curGrade = 1;
    float m_curExp = 1.0f;
    float m_maxExp = DefaultMaxExp;
};

// A score and a best score (the best score feeds the tasks of that type).
class ScoreMgr : public Singleton<ScoreMgr> {
public:
    void Init();
    void Clear() {}
    int Score() const { return m_score; }
    void SetScore(int value);
    int BestScore() const { return m_bestScore; }
    void SetBestScore(int value);

private:
    int m_score = 0;
    int m_bestScore = 0;
};
