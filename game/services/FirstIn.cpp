#include "game/services/FirstIn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/localization/Localization.h"
#include "game/services/AppTool.h"
#include "game/services/EventManager.h"
#include "game/services/LoadAhead.h"
#include "game/services/PylonSDKCallback.h"
#include "game/services/PylonSDKInterface.h"
#include "game/services/SDKManager.h"

namespace skylane {
using namespace engine;

void FirstIn::Awake() {
    EventManager::Instance().RegisterClientEventListener(ClientEventType::StopShowBanner, this);
    PylonSDKInterface& sdk = PylonSDKInterface::Instance();
    // The callbacks are set before Login is called below, so that its result finds them in place.
    sdk.OnLoginSuccess = [] {
        Log::Info("登录成功,进入游戏...");
        if (PylonSDKCallback* r = PylonSDKCallback::Instance()) r->IsLogin = true;
    };
    sdk.OnLoginFail = [] { Log::Error("登录失败！"); };
    sdk.OnInitSDKSuccessful = [] { Log::Info("初始化成功，登录游戏"); };
    sdk.OnInitSDKFail = [] { Log::Error("SDK初始化失败！"); };
    PylonSDKCallback* receiver = PylonSDKCallback::InitCallback();
    // Either flag is enough to skip this block, so a later pass through the boot scene does not
    // log in or show the splash again.
    if (!receiver->IsLogin && !receiver->IsShowLogin) {
        SDKManager::Instance()->Login();
        EventManager::Instance().RegisterClientEventListener(ClientEventType::Skip, this);
        receiver->IsShowLogin = true;
        SDKManager::Instance()->ShowSplash();
        Runtime::DontDestroyOnLoad(gameObject());
    }
    // The tables were checked when the program started; this pass rebuilds them for the run.
    Localization::Init();
    if (!language.empty()) Localization::ChangeLanguage(language);
    // The routines outlive this call, so they reach the tip and the bar through weak references
    // and check them at each use.
    _tip = ObjTip;
    _bar = loadingBar;
    _tasks.Start(Loading());
    // The handle is kept so that StopShowBanner can end this routine without touching Loading.
    cor = _tasks.Start(Banner());
}

Routine FirstIn::Loading() {
    if (AppTool::IsFirstIntoGame) {
        const double start = Time::TimeD();
        bool shown = false, shadersWarm = false;
        while (Time::TimeD() - start < FirstWaitSeconds) {
            if (Slider* bar = _bar.get()) bar->SetValue((float)((Time::TimeD() - start) / FirstWaitSeconds));
            co_await Wait::Frame();
            // Once the boot screen has been shown, the shader compiles are paid a slice per frame
            // behind its loading bar, not in the race (nor before the first picture); then what the
            // first race would make and upload for the whole run.
            if (!shown) shown = true;
            else if (!shadersWarm) shadersWarm = Graphics::WarmUpStep(WarmSliceMs);
            else LoadAhead::Step(WarmSliceMs);
        }
        AppTool::IsFirstIntoGame = false;
    } else if (GameObject* tip = _tip.get()) {
        tip->SetActive(false);
    }
    if (Slider* bar = _bar.get()) bar->SetValue(1.f);
    AppTool::ADTime = 120;
    Graphics::WarmUp();
    LoadAhead::Finish();
    _loadStarted = true;
    SceneManager::LoadScene(GameScene);
}

Routine FirstIn::Banner() {
    co_await Wait::Seconds(BannerDelaySeconds);
    SDKManager::Instance()->ShowBanner("0");
}

void FirstIn::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    // Has an effect only while the banner delay is running; once ShowBanner has been called there
    // is nothing left to stop.
    if (type == ClientEventType::StopShowBanner) cor.Stop();
    // Skip is heard and ignored.
}

void FirstIn::OnDestroy() {
    _tasks.Dispose();
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::StopShowBanner, this);
    // Skip is registered only on the pass that logs in; on other passes this call finds no entry
    // and changes nothing.
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::Skip, this);
}

}  // namespace skylane
