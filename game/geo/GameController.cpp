/*
 * Connects the game to the location blocker. Start creates the blocker on an object of its own,
 * listens to its two events and sets its options; when a check completes, the decision leads
 * either to StartGame or to ShowBlockMessage. OnDestroy takes the listeners off again.
 */
#include "game/geo/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game::geo {

void GameController::Start() {
    vuvad::GameObject* holder = vuvad::GameObject::Create("LocationBlocker");
    auto* blocker = holder->AddComponent<MultiAPILocationBlocker>();
    locationBlocker = blocker;
    // The blocker may outlive this controller: listen through a handle, not `this`.
    vuvad::Ref<GameController> self(this);
    blocker->OnCheckComplete.Add(
        [self](const std::string& result, const std::optional<MultiAPILocationBlocker::LocationData>& location,
               bool blocked) {
            // The handle tests false once the controller is gone, so a late event does nothing.
            if (self) self->OnLocationCheckComplete(result, location, blocked);
        },
        this);
    blocker->OnStatusUpdate.Add(
        [self](const std::string& message) {
            if (self) self->OnStatusUpdate(message);
        },
        this);
    // Replaces the values the new component came with.
    blocker->debugMode = true;
    blocker->minConsensus = 2;
    blocker->maxAPIAttempts = 5;
}

void GameController::OnDestroy() {
    // The blocker may have been destroyed first. Both listeners were added with this as owner, so
    // RemoveOwner finds them.
    if (locationBlocker) {
        locationBlocker->OnCheckComplete.RemoveOwner(this);
        locationBlocker->OnStatusUpdate.RemoveOwner(this);
    }
}

void GameController::OnLocationCheckComplete(const std::string& /*result*/,
                                             const std::optional<MultiAPILocationBlocker::LocationData>& location,
                                             bool blocked) {
    // No agreed location reads as an empty city.
    const std::string city = location ? location->city : std::string();
    // The flag alone decides: without a location the game still starts if blocked is false, with
    // an empty city in the log.
    if (blocked) {
        vuvad::Log::Info("游戏在该地区不可用: " + city);
        ShowBlockMessage("抱歉，本服务在 " + city + " 地区不可用");
    } else {
        vuvad::Log::Info("欢迎来自 " + city + " 的用户");
        StartGame();
    }
}

void GameController::ShowBlockMessage(const std::string& /*message*/) {
    // The message is not shown anywhere: the object only marks that access was refused.
    vuvad::GameObject::Create("BlockMessage");
}

void GameController::StartGame() { vuvad::Log::Info("游戏开始!"); }

void GameController::OnStatusUpdate(const std::string& message) { vuvad::Log::Info("状态更新: " + message); }

}  // namespace game::geo
