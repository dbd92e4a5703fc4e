// Until the level progression lands, the test program links the three progression methods of the
// HUD from here, empty. Delete this file when flow/level_progression.cpp is merged (the link
// then fails on duplicate definitions, so it cannot be forgotten).
#include "hud/ui_manager.h"

namespace motorcade {
void UIManager::StoredProgressControl() {}
void UIManager::NextLevelControl() {}
void UIManager::RandomLevel() {}
}  // namespace motorcade
