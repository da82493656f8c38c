/*
 * Declares the component that owns the link between the game and the blocker's events: a check's
 * result comes in through OnLocationCheckComplete and goes on to StartGame or ShowBlockMessage.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/geo/MultiAPILocationBlocker.h"

namespace game::geo {

// Creates the location blocker at start-up and reports its decision; starts no run itself.
class GameController : public vuvad::Behaviour {
public:
    // Empty until Start has run; test it before use, since the blocker can be destroyed
    // separately.
    vuvad::Ref<MultiAPILocationBlocker> locationBlocker;

    void Start() override;
    void OnDestroy() override;

    void OnLocationCheckComplete(const std::string& result, const std::optional<MultiAPILocationBlocker::LocationData>& location,
                                 bool blocked);
    void ShowBlockMessage(const std::string& message);
    void StartGame();
    void OnStatusUpdate(const std::string& message);

    static void Describe(vuvad::TypeBuilder<GameController>& t) {
        t.Field("locationBlocker", &GameController::locationBlocker)
            .Operation("StartGame", &GameController::StartGame);
    }
};
VUVAD_TYPE(GameController, "GameController");

}  // namespace game::geo
