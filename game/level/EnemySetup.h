#pragma once
// EnemySetup lives next to BlockSetup: both are the rows of a level record.
#include "game/level/BlockSetup.h"
