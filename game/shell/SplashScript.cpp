/*
 * Pages through a carousel once at the start, while StartMode handles the choice of a mode. That
 * call requests the click and the music, stores the mode and swaps the carousel for the loading
 * panel. It does not load a scene itself.
 */
#include "game/shell/SplashScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/PageCarousel.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/SoundController.h"

namespace GameData::MyScripts {

namespace {
constexpr int kShowOffPages = 3;
}

void SplashScript::Start() { StartRoutine(ShowPages()); }

vuvad::Routine SplashScript::ShowPages() {
    co_await vuvad::NextFrame();  // the carousel lays out its pages in its own first frame
    // With the default _delay of 0.3 the pages turn at about 0, 0.3 and 0.6 seconds, and the
    // routine ends at about 0.9.
    for (int i = 0; i < kShowOffPages; ++i) {
        if (auto* carousel = simpleScrollSnap.get()) carousel->NextPage();
        co_await vuvad::WaitForSeconds(_delay);
    }
}

void SplashScript::StartMode(int modeNo) {
    if (auto* sound = SoundController::Instance()) {
        sound->PlayBtnClickSound();
        sound->PlayBackgroundMusic();
    }
    PlayerPrefsHandler::SetCurrentMode(ModeOfNumber(modeNo));
    // The mode is already stored when the panel goes active, so code that runs on activation can
    // read it.
    if (auto* panel = loadingPanel.get()) panel->SetActive(true);
    else vuvad::Log::Warning("SplashScript '" + gameObject().name() + "': loadingPanel is not set");
    if (auto* carousel = simpleScrollSnap.get()) carousel->gameObject().SetActive(false);
}

void SplashScript::Describe(vuvad::TypeBuilder<SplashScript>& t) {
    t.Field("loadingPanel", &SplashScript::loadingPanel)
        .Field("simpleScrollSnap", &SplashScript::simpleScrollSnap)
        .Field("_delay", &SplashScript::_delay)
        .Operation("StartMode", &SplashScript::StartMode)
        .Range(0, 2);  // merge, infinite, rolling ball
}

}  // namespace GameData::MyScripts
