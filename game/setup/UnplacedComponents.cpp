/*
 * Compares the game's component types with those that scenes and prefabs hold, and reports each
 * mismatch that the two lists do not excuse. Both lists are keyed by type name; the check looks
 * only at the keys, and the texts beside them are for the reader. One list is strict in both
 * directions, the other only excuses a type that is not placed yet.
 */
#include "game/setup/UnplacedComponents.h"

namespace game {

// An entry cuts both ways: it excuses a type that is not placed, and becomes an error itself once
// the type is placed. Remove the entry in the same change that places the component.
const std::map<std::string, std::string, std::less<>>& DeliberatelyUnplaced() {
    static const std::map<std::string, std::string, std::less<>> list{
        {"AdmobManager", "the second ads adapter does nothing; no advertising SDK is called from the game"},
        {"AppOpenAdCaller", "app-open ads are never shown; its operations do nothing"},
    };
    return list;
}

// Keys have to match the registered name exactly, prefix included: "CameraFollow" and
// "RollingBall.CameraFollow" are two separate entries, and one does not excuse the other.
const std::map<std::string, std::string, std::less<>>& AwaitingPlacement() {
    static const std::map<std::string, std::string, std::less<>> list{
        {"AdjustManager", "analytics"},
        {"AppmetricaUsage", "analytics"},
        {"UmpManager", "consent"},
        {"MultiAPILocationBlocker", "geo"},
        {"Experimental", "merge menus"},
        {"Tutorial", "merge menus"},
        {"BallMerging", "merge player"},
        {"BallModifier", "merge player"},
        {"BallMovement", "merge player"},
        {"FollowerX", "merge player"},
        {"GroundCheck", "merge player"},
        {"PlayerBallScript", "merge player"},
        {"PlayerCameraTargetPoint", "merge player"},
        {"PlayerController", "merge player"},
        {"Quillon.Player.PlayerCameraTargetPoint", "merge player"},
        {"Quillon.Player.PlayerController", "merge player"},
        {"Raycasting", "merge player"},
        {"StackLayout", "merge finales"},
        {"TriangleLayout", "merge finales"},
        {"BallCamera", "cameras"},
        {"CamFollow", "cameras"},
        {"CameraControl", "cameras"},
        {"CameraController", "cameras"},
        {"CameraFollow", "cameras"},
        {"CameraViewTrigger", "cameras"},
        {"Cameralock", "cameras"},
        {"ChaseCameraController", "cameras"},
        {"MoveCam", "cameras"},
        {"BallControl", "rolling ball"},
        {"ReviveTrigger", "rolling ball"},
        {"RollingBall.CameraControl", "rolling ball"},
        {"RollingBall.CameraFollow", "rolling ball"},
        {"RollingBall.SimpleTrigger", "rolling ball"},
        {"RotateRigidbodies", "rolling ball"},
        {"SewerageSystem", "rolling ball"},
        {"TouchInputProvider", "rolling ball"},
    };
    return list;
}

// Goes through `gameTypes`, not the lists, so a listed name that is not among the types yields no
// message. Errors come out in the order of `gameTypes`.
std::vector<vuvad::LoadError> CheckUnplacedComponents(const std::vector<std::string>& gameTypes,
                                                      const std::set<std::string, std::less<>>& placed) {
    std::vector<vuvad::LoadError> out;
    const auto& unplaced = DeliberatelyUnplaced();
    for (const std::string& type : gameTypes) {
        bool isPlaced = placed.count(type) > 0;
        bool listed = unplaced.count(type) > 0;
        // AdmobManager passes while it is absent from `placed` and gives the second error once it
        // is there; Tutorial passes either way; a type in neither list gives the first error until
        // it is placed.
        if (!isPlaced && !listed && !AwaitingPlacement().count(type))
            out.push_back({"scenes", type, "component type '" + type + "' is held by no scene or prefab, so it never runs"});
        else if (isPlaced && listed)
            out.push_back({"scenes", type, "component type '" + type + "' is listed as unplaced but a scene or prefab holds it"});
    }
    return out;
}

}  // namespace game
