/*
 * Turns parsed table rows into typed records. Each LoadByLine hands the row to RefBase first,
 * because the readers that follow are given only a column name, then copies the columns into
 * fields one by one. Records with an enum column return false as soon as GetEnum does; fields read
 * before that point keep their new values and later ones stay as they were. Records without an
 * enum column always return true.
 */
#include "refdata/RefTables.h"
// Each record reads its columns in table order with the reader of its type.

bool RefUnits::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
    return true;
}

bool RefShop::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    ItemId = GetInt("ItemId");
    // Inside the class the plain name UnLockType means the field; the enum type of the same name
    // needs a leading ::, as in the header.
    if (!GetEnum("UnLockType", UnLockType)) return false;
    if (!GetEnum("ItemType", ItemType)) return false;
    Param = GetInt("Param");
    Value = GetInt("Value");
    Desc = GetString("Desc");
    return true;
}

bool RefArea::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Index = GetInt("Index");
    StartAirport = GetInt("StartAirport");
    FinishAirport = GetInt("FinishAirport");
    UnlockLevel = GetInt("UnlockLevel");
    return true;
}

bool RefBoost::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Index = GetInt("Index");
    if (!GetEnum("BoostType", BoostType)) return false;
    Multiple = GetFloat("Multiple");
    Time = GetInt("Time");
    IconStr = GetString("IconStr");
    return true;
}

bool RefMission::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    MissionId = GetInt("MissionId");
    if (!GetEnum("MissionType", MissionType)) return false;
    if (!GetEnum("MissionMethod", MissionMethod)) return false;
    FactorId = GetInt("FactorId");
    Condition = GetInt("Condition");
    Desc = GetString("Desc");
    // This enum comes late, so a false here leaves a record whose id, factor, condition and text
    // are already filled while RewardValue has not been read.
    if (!GetEnum("RewardType", RewardType)) return false;
    RewardValue = GetInt("RewardValue");
    return true;
}

bool RefCity::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    WorldID = GetInt("WorldID");
    Cost = GetInt("Cost");
    Income = GetInt("Income");
    EXP = GetInt("EXP");
    BaseTime = GetInt("BaseTime");
    return true;
}

bool RefCEO::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Index = GetInt("Index");
    Name = GetString("Name");
    // Kept as raw text: the indexes are neither split nor checked here, and InitBasic loads RefCEO
    // before RefCEOSkill, so the skill rows are not there yet to check against.
    Skills = GetString("Skills");
    Probability = GetInt("Probability");
    Cost = GetInt("Cost");
    Icon = GetString("Icon");
    Desc = GetString("Desc");
    BuildingID = GetInt("BuildingID");
    BuildingName = GetString("BuildingName");
    return true;
}

bool RefCEOSkill::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Index = GetInt("Index");
    if (!GetEnum("CEOSkillType", CEOSkillType)) return false;
    Desc = GetString("Desc");
    Add = GetFloat("Add");
    return true;
}

bool RefSpin::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Index = GetInt("Index");
    if (!GetEnum("RewardType", RewardType)) return false;
    Value = GetInt("Value");
    // Stored as read; nothing here checks the weight's range or the total over the wheel.
    Probability = GetInt("Probability");
    return true;
}

bool RefSign::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    Day = GetInt("Day");
    if (!GetEnum("RewardType", RewardType)) return false;
    RewardNum = GetInt("RewardNum");
    return true;
}

bool RefTask::LoadByLine(const TableRow& _value, int _line) {
    RefBase::LoadByLine(_value, _line);
    TaskId = GetInt("TaskId");
    if (!GetEnum("TaskType", TaskType)) return false;
    Condition = GetInt("Condition");
    return true;
}
