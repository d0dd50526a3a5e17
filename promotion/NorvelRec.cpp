/*
 * Starts the game's services and runs the promotion that belongs to each app start. Awake settles
 * which instance survives, initialises the services in a fixed order and launches RateRoutine,
 * which waits, opens the panel, may ask for a rating and stores the raised start count.
 * app_start_times mirrors the stored counter once the routine has saved it.
 */
#include "promotion/NorvelRec.h"

#include <algorithm>

#include "ads/GameAdManager.h"
#include "framework/LMAppState.h"
#include "framework/LumoraSystem.h"
#include "framework/LumoraTrackerMgr.h"
#include "framework/prefs/XPlayerPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Find.h"
#include "promotion/GameConsts.h"
#include "promotion/LumoraAppRate.h"
#include "promotion/SimpleWebview.h"

using com::quennel::lumora::LMAppState;
using com::quennel::lumora::LumoraAppRate;
using com::quennel::lumora::LumoraSystem;
using com::quennel::lumora::LumoraTrackerMgr;
using com::quennel::lumora::XPlayerPrefs;

NorvelRec* NorvelRec::Instance() {
    if (!rec) rec = engine::FindObjectOfType<NorvelRec>();
    if (!rec) {
        engine::Debug::LogError(kMissingLog);
        return nullptr;
    }
    return rec.Get();
}

void NorvelRec::ShowNorvelAd() {
    // The close callback is empty because nothing here waits for the panel.
    SimpleWebview::ShowWebviewInformation(GameConsts::BUNDLE_ID,
                                          LumoraTrackerMgr::Instance().GetChannelID(),
                                          engine::Application::platform(), [] {});
}

void NorvelRec::Reset() {
    rec.Reset();
    app_start_times = 0;
}

void NorvelRec::Awake() {
    // A surplus instance gets the cached one back and leaves before it touches any service.
    if (Instance() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Object::DontDestroyOnLoad(gameObject());
    LumoraSystem::InitAllSystem();
    // The store must be open before the rating routine reads the start counter and before the
    // ad manager reads the advertisements-off switch.
    XPlayerPrefs::Init();
    LumoraAppRate::Init();
    StartCoroutine(RateRoutine());
    LMAppState::Instance().Initialize();
    // The bound handler may be called after this component is gone, so it holds a Ref and tests
    // it.
    engine::Ref<NorvelRec> self(this);
    LMAppState::Instance().BindEvent_OnGameIsFocused(
        [self] {
            if (self) self.Get()->OnGameRefocused();
        },
        kRefocusEventName);
    GameAdManager::Instance().Init();
}

engine::Routine NorvelRec::RateRoutine() {
    // A start without a network is not counted: the panel could not load anyway.
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        co_return;
    co_await engine::Seconds(kPanelDelaySeconds);
    // Widened, so a stored count at the top of the integer range cannot overflow.
    const std::int64_t stored = XPlayerPrefs::GetInt(kStartTimesKey, 0);
    const std::int64_t times = stored + 1;
    ShowNorvelAd();
    // A stored 3 gives times = 4, the first start that asks; a stored 7 gives 8, which no longer
    // does.
    if (times >= kRateFrom && times <= kRateTo) LumoraAppRate::ShowRateApp();
    // From a stored 100 times is 101, and 100 is saved again.
    app_start_times = static_cast<std::int32_t>(std::min<std::int64_t>(times, kMaxStartTimes));
    XPlayerPrefs::SetInt(kStartTimesKey, app_start_times);
    XPlayerPrefs::Save();
    engine::Debug::Log(kStartTimesLog + std::to_string(app_start_times));
}

void NorvelRec::OnGameRefocused() {
    ++count;
    // The first refocus only counts; the second logs and raises isShownAd, after which later ones
    // change nothing but count.
    if (count >= 2 && !isShownAd && !engine::Application::isEditor()) {
        engine::Debug::Log(kRefocusLog);
        isShownAd = true;
    }
}
