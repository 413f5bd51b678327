/*
 * Points the screens at the shared SDK advertising facade, then switches on screen-drawn canvases
 * and UI events.
 */
#include "app/FrameServices.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/screens/SdkScreenAds.h"

namespace app {

void StartFrameServices() {
    skylane::ScreenAds::SetCurrent(&skylane::SdkScreenAds::Shared());
    engine::UseScreenRenderer();
    engine::EventSystem::Init();
}

}  // namespace app
