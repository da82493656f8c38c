#include "game/host/Health.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/host/Constant.h"
#include "game/host/LocalizationManager.h"

namespace game::host {

using vuvad::Log;

bool Health::SkipsAdvisory(const std::string& channel) {
    // "none" must stay in this list. It is what Start uses when there is no bridge, and also
    // Constant's channel answer in test mode.
    return channel == "none" || channel == "overseas" || channel == "hwedu";
}

void Health::Start() {
    Constant* bridge = Constant::Require("Health");
    // Without a bridge nothing says the advisory is needed; the player must not be stuck here.
    const std::string channel = bridge ? bridge->getChannel() : "none";
    if (SkipsAdvisory(channel)) {
        if (auto* panel = health.get()) panel->SetActive(false);
        LoadNext();
    } else {
        // The bridge can't be null here: without one the channel is "none", which took the branch
        // above.
        std::string agency = bridge->getRuanZhu();
        std::string number = bridge->getRuanZhuHao();
        // The strings move into by-value parameters because the routine outlives Start's locals.
        StartRoutine(ShowAdvisory(std::move(agency), std::move(number)));
    }
    // Every launch: the channel's language wins over the one the player picked last time.
    const std::string lang = channel == "overseas" ? LocalizationManager::english : LocalizationManager::chinese;
    // Saved for later reads and also set on the live manager. Only "overseas" gets English; every
    // other channel, including the "none" fallback, gets Chinese.
    vuvad::Preferences::SetString(LocalizationManager::LangKey, lang);
    LocalizationManager::GetInstance().setLang(lang);
}

vuvad::Routine Health::ShowAdvisory(std::string agency, std::string number) {
    SetLabel("Agency", agency);
    SetLabel("RuanZhuHao", number);
    if (auto* panel = health.get()) panel->SetActive(true);
    co_await vuvad::WaitForSeconds(kAdvisorySeconds);
    LoadNext();
}

void Health::SetLabel(const std::string& childName, const std::string& text) {
    vuvad::GameObject* panel = health.get();
    // A missing panel, child or Text costs one label and a warning; the advisory still runs its
    // time and moves on.
    vuvad::Transform* child = panel ? panel->transform().Find(childName) : nullptr;
    if (!child) {
        Log::Warning("Health text not found: " + childName);
        return;
    }
    auto* label = child->gameObject().GetComponent<vuvad::Text>();
    if (!label) {
        Log::Warning("Health object has no Text component: " + childName);
        return;
    }
    label->SetText(text);
}

void Health::LoadNext() {
    // With no scene name the player stays where they are, and the warning names the object to
    // correct.
    if (NextScene.empty()) {
        Log::Warning("Health '" + gameObject().name() + "': NextScene is not set");
        return;
    }
    vuvad::Engine::Instance().scenes().LoadScene(NextScene);
}

void Health::Describe(vuvad::TypeBuilder<Health>& t) {
    t.Field("health", &Health::health).Field("NextScene", &Health::NextScene).SceneName();
}

}  // namespace game::host
