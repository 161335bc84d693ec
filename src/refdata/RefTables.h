// Every table record class of the game.
#pragma once
#include "refdata/RefUnits.h"
#include "refdata/RefShop.h"
#include "refdata/RefArea.h"
#include "refdata/RefBoost.h"
#include "refdata/RefMission.h"
#include "refdata/RefCity.h"
#include "refdata/RefCEO.h"
#include "refdata/RefCEOSkill.h"
#include "refdata/RefSpin.h"
#include "refdata/RefSign.h"
#include "refdata/RefTask.h"
