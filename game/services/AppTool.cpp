#include "game/services/AppTool.h"

#include "engine/platform/SettingsStore.h"

namespace skylane {

bool AppTool::IsOpenSound() { return engine::SettingsStore::Instance().GetInt("sound", 100) == 100; }

}  // namespace skylane
