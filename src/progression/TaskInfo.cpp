/*
 * Moves a task from Doing to Complete whenever a counter value reaches the row's Condition, saving
 * the completion under a key per TaskId.
 */
#include "progression/TaskInfo.h"

#include <fmt/format.h>

#include "core/LocalSave.h"
#include "core/Send.h"

std::string TaskInfo::CompleteKey() const { return fmt::format("{}{}", COMPLETE_KEY, refTask->TaskId); }

void TaskInfo::Refresh() {
    taskState = LocalSave::GetBool(CompleteKey(), false) ? TaskState::Complete : TaskState::Doing;
    SetCurValue(LocalSave::GetInt(refTask->TaskType, 0));
}

void TaskInfo::SetCurValue(int value) {
    m_curValue = value;
    if (taskState == TaskState::Doing && refTask->Condition <= value) CompleteTask();
}

// The flag is saved before Refresh(), which would otherwise read Doing again and call back here
// without end.
void TaskInfo::CompleteTask() {
    LocalSave::SetBool(CompleteKey(), true);
    Refresh();
    Send::Post(SendType::TaskComplete, refTask->TaskId);
}
