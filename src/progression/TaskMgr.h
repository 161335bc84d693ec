// The lifetime tasks, one TaskInfo per task row in table order. A task
// re-reads its counter when its type's counter changes (TaskValueChange);
// its completion unlocks shop rows (the shop listens for TaskComplete).
#pragma once
#include <memory>
#include <vector>

#include "core/MsgArg.h"
#include "core/Singleton.h"
#include "progression/TaskInfo.h"

class TaskMgr : public Singleton<TaskMgr> {
public:
    // After the shop: builds the tasks (a task whose counter already reaches
    // its target completes here, and the shop grants its rows), then listens
    // for TaskValueChange.
    void Init();
    void Clear();

    // Whether that task is complete; an unknown id logs "taskinfo is null:" + id.
    bool TaskHasComplete(int taskId) const;
    TaskInfo* GetTaskInfo(int taskId) const;

    std::vector<std::unique_ptr<TaskInfo>> taskInfoList;

private:
    void OnTaskValueChange(MsgArgs args);
};
