/*
 * Builds the tasks from their table and keeps them in step with counters saved elsewhere. A
 * counter's owner saves its value and posts TaskValueChange; the handler here refreshes the tasks
 * of that type, and one that reaches its target completes itself and posts TaskComplete.
 */
#include "progression/TaskMgr.h"

#include <string>

#include "core/GameEnums.h"
#include "core/Send.h"
#include "platform/log/Log.h"
#include "refdata/RefTask.h"

namespace {
constexpr int kValueChangeSlot = 1;
}

void TaskMgr::Init() {
    taskInfoList.clear();
    for (const auto& [id, ref] : RefTask::cacheMap) {
        // Listed before it refreshes, so a task that completes at once can already be looked up.
        taskInfoList.push_back(std::make_unique<TaskInfo>(ref.get()));
        taskInfoList.back()->Refresh();
    }
    // Registered after the loop, when the list is whole; each task has already read its saved
    // counter by then.
    Send::RegisterMsg(SendType::TaskValueChange,
                      BroadcastCallBack::Of(this, &TaskMgr::OnTaskValueChange, kValueChangeSlot));
}

void TaskMgr::Clear() {
    // Built from the same object, method and slot as in Init(), so that it names the same
    // registration.
    Send::UnregisterMsg(SendType::TaskValueChange,
                        BroadcastCallBack::Of(this, &TaskMgr::OnTaskValueChange, kValueChangeSlot));
}

bool TaskMgr::TaskHasComplete(int taskId) const {
    const TaskInfo* info = GetTaskInfo(taskId);
    if (!info) {
        engine::Log::Error("taskinfo is null:" + std::to_string(taskId));
        return false;
    }
    return info->taskState == TaskState::Complete;
}

TaskInfo* TaskMgr::GetTaskInfo(int taskId) const {
    for (const auto& info : taskInfoList)
        if (info->refTask->TaskId == taskId) return info.get();
    return nullptr;
}

void TaskMgr::OnTaskValueChange(MsgArgs args) {
    const TaskType type = ArgAt(args, 0).As<TaskType>();
    // Several tasks may share one counter with different targets, so the loop does not stop at the
    // first match.
    for (const auto& info : taskInfoList)
        if (info->refTask->TaskType == type) info->Refresh();
}
