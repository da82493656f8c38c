/*
 * Connects the loading panel's animation to the game: events sent by index run configured action
 * lists, and SwitchScene opens the scene of the stored mode. Describe publishes both operations by
 * name so that data can call them.
 */
#include "game/shell/LoadingScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/common/PlayerPrefsHandler.h"
#include "game/shell/GameManager.h"

namespace GameData::MyScripts {

void InvokeActionAt(const std::vector<vuvad::ActionList>& lists, int index, const std::string& owner) {
    // Negative values are tested before the cast to an unsigned type. With three lists, 0 to 2 run
    // and anything else only warns.
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) {
        vuvad::Log::Warning(owner + ": no animation event " + std::to_string(index) + " (it has " +
                            std::to_string(lists.size()) + ")");
        return;
    }
    lists[static_cast<std::size_t>(index)].Invoke();
}

void LoadingScript::InvokeAnimationEvent(int eventIndex) {
    InvokeActionAt(animationEvents, eventIndex, "LoadingScript '" + gameObject().name() + "'");
}

void LoadingScript::SwitchScene() {
    // An unknown mode is logged but passed on unchanged, so the scene opened for it is the one
    // SceneIndexOf picks.
    const GameMode mode = PlayerPrefsHandler::CurrentMode();
    // A damaged store must not send the player to the health screen or nowhere.
    if (!IsKnownMode(mode))
        vuvad::Log::Warning("LoadingScript: stored mode " + std::to_string(ModeNumber(mode)) +
                            " is not a mode; opening merge mode");
    vuvad::Engine::Instance().scenes().LoadScene(GameManager::SceneIndexOf(mode));
}

void LoadingScript::Describe(vuvad::TypeBuilder<LoadingScript>& t) {
    t.Field("_animator", &LoadingScript::_animator)
        .Field("animationEvents", &LoadingScript::animationEvents)
        .Operation("InvokeAnimationEvent", &LoadingScript::InvokeAnimationEvent)
        .Operation("SwitchScene", &LoadingScript::SwitchScene);
}

}  // namespace GameData::MyScripts
