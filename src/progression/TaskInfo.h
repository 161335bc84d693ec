// One lifetime task: its saved completion and its counter, which lives under
// the key named after the task's type ("SignInDay", "BestScore") and is
// written by the counter's owner. Reaching the target completes it for good.
#pragma once
#include <string>

#include "core/GameEnums.h"
#include "refdata/RefTask.h"

enum class TaskState : int32_t { Doing = 0, Complete = 1 };

class TaskInfo {
public:
    static constexpr const char* COMPLETE_KEY = "TaskComplete";

    // Holds `ref`'s row; Refresh() reads the saved state.
    explicit TaskInfo(const RefTask* ref) : refTask(ref) {}

    const RefTask* refTask = nullptr;
    TaskState taskState = TaskState::Doing;

    // State from the completion key, then the counter from its type's key
    // (which completes a task still Doing whose target it reaches).
    void Refresh();
    // Saves the completion, refreshes and posts TaskComplete [TaskId].
    void CompleteTask();

    int CurValue() const { return m_curValue; }
    void SetCurValue(int value);

    std::string CompleteKey() const;

private:
    int m_curValue = 0;
};
