/*
 * Brings an engine up for the game: types are registered, the engine services installed, input
 * connected to the UI and camera code, and the scene manager given its build list and a builder.
 * Type registration happens once per process, while the services go into whichever engine is
 * passed in. The order of the Install calls matters, because it decides the order in which the
 * systems run within a frame. The hooks set between them keep no state; they ask Input and Camera
 * at the moment they are called.
 */
#include "game/setup/GameSetup.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/DataChecks.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneData.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenProjection.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/HostMessageSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/Ui.h"
#include "game/cameras/CameraTypes.h"
#include "game/finales/FinalesTypes.h"
#include "game/geo/GeoTypes.h"
#include "game/geo/ui/SimpleValidationUI.h"
#include "game/host/HealthTypes.h"
#include "game/host/HostTypes.h"
#include "game/infinite/InfiniteTypes.h"
#include "game/merge/MergeTypes.h"
#include "game/merge/content/CourseTypes.h"
#include "game/misc/MiscTypes.h"
#include "game/rewards/RewardsTypes.h"
#include "game/rewards/RewardsUiTypes.h"
#include "game/rewards/panels/RewardPanelTypes.h"
#include "game/rollingball/RollingBallTypes.h"
#include "game/rollingball/content/RollingCourseTypes.h"
#include "game/finales/StickManFinaleTypes.h"
#include "game/shell/BootTypes.h"
#include "game/shell/MergeFlowTypes.h"
#include "game/shell/ShellTypes.h"
#include "game/setup/UnplacedComponents.h"

namespace game {

// The position in the list is the build index: MySplash is 0 and LocationTest is 5. A name
// inserted in the middle shifts the index of those after it, so code that loads scenes by number
// would be affected.
const std::vector<std::string>& BuildList() {
    static const std::vector<std::string> list{"MySplash",    "GamePlay", "InfiniteZone",
                                               "RollingBall", "health",   "LocationTest"};
    return list;
}

// The engine types go first, and the game types after the snapshot of names below. The flag is set
// before the work starts, so a further call returns at once and the data check is not added twice.
void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    vuvad::RegisterCoreTypes();
    vuvad::RegisterPhysicsTypes();
    vuvad::RegisterAnimTypes();
    vuvad::RegisterRenderTypes();
    vuvad::RegisterInputTypes();
    vuvad::RegisterUiTypes();
    vuvad::RegisterAudioTypes();
    // Names known before the first game type is registered. A game registration moved above this
    // loop would be taken for an engine type and drop out of the unplaced-components check.
    std::set<std::string> engineTypes;
    for (const vuvad::TypeInfo* t : vuvad::TypeRegistry::Instance().All()) engineTypes.insert(t->name);
    GameData::MyScripts::RegisterShellTypes();
    GameData::MyScripts::RegisterBootTypes();
    GameData::MyScripts::RegisterMergeFlowTypes();
    GameData::MyScripts::RegisterMergeTypes();
    GameData::MyScripts::RegisterMergeContentTypes();
    GameData::MyScripts::RegisterFinalesTypes();
    GameData::MyScripts::RegisterInfiniteTypes();
    GameData::MyScripts::RegisterStickManFinaleTypes();
    GameData::MyScripts::RegisterCameraTypes();
    game::host::RegisterHostTypes();
    game::host::RegisterHealthTypes();
    game::rewards::RegisterRewardsTypes();
    game::rewards::RegisterRewardsUiTypes();
    game::rewards::RegisterRewardPanelTypes();
    game::misc::RegisterMiscTypes();
    RollingBall::MyScripts::RegisterRollingBallTypes();
    RollingBall::MyScripts::RegisterRollingCourseTypes();
    game::geo::RegisterGeoTypes();
    game::geo::RegisterValidationUITypes();
    std::vector<std::string> gameTypes;
    // What is left after taking the snapshot away are the game's types; those without a `create`
    // function are skipped.
    for (const vuvad::TypeInfo* t : vuvad::TypeRegistry::Instance().All())
        if (t->create && !engineTypes.count(t->name)) gameTypes.push_back(t->name);
    // The names are captured by value because the check runs after this function has returned. The
    // types held by the data are gathered when the check runs, not now.
    vuvad::AddDataCheck("unplaced components", [gameTypes] {
        return CheckUnplacedComponents(gameTypes, vuvad::ComponentTypesInData());
    });
}

void SetUpEngine(vuvad::Engine& engine, std::unique_ptr<vuvad::AudioBackend> audio) {
    RegisterAllTypes();
    // BeginFrame order: input before the UI reads pointers; network and host messages after.
    vuvad::InstallInput(engine);
    // The UI sees every touch first (the mouse is touch 0); the game leaves alone what it took.
    vuvad::InstallUi(engine).SetPointerSource([](std::vector<vuvad::UiPointer>& out) {
        for (int i = 0; i < vuvad::Input::touchCount(); ++i) {
            vuvad::Touch t = vuvad::Input::GetTouch(i);
            vuvad::UiPointer p;
            // The finger id, not the loop index, names the pointer; the hit-test below looks
            // touches up by the same id.
            p.pointerId = t.fingerId;
            p.position = t.position;
            p.down = t.phase == vuvad::TouchPhase::Began;
            p.up = t.phase == vuvad::TouchPhase::Ended || t.phase == vuvad::TouchPhase::Canceled;
            // Derived from `up` alone, so a finger that has just landed is both down and held, a
            // moving or resting one is held only, and a lifted or cancelled one is up only.
            p.held = !p.up;
            out.push_back(p);
        }
    });
    // Hit-tests where the touch is now: the UI system has not yet seen a finger that just landed.
    vuvad::Input::isPointerOverUi = [](int pointerId) {
        for (const vuvad::Touch& t : vuvad::Input::touches())
            if (t.fingerId == pointerId) return vuvad::RaycastUi(t.position) != nullptr;
        // No current touch has this id, so the pointer does not count as over the UI.
        return false;
    };
    vuvad::SetCameraAxisReader([](const std::string& axis) { return vuvad::Input::GetAxis(axis); });
    // The main camera is looked up on every call, so a change of scene or camera is picked up.
    // Without one the caller gets an empty optional, not a made-up point.
    vuvad::ScreenProjection::mainCamera = [](vuvad::Vector3 screen) -> std::optional<vuvad::Vector3> {
        if (auto* camera = vuvad::Camera::main()) return camera->ScreenToWorldPoint(screen);
        return std::nullopt;
    };
    vuvad::InstallNet(engine);
    vuvad::InstallHostMessages(engine);
    vuvad::InstallPhysics(engine);
    // AfterLateUpdate order: what moves objects first, then the camera rig that follows them.
    vuvad::InstallTweens(engine);
    vuvad::InstallAnimation(engine);
    vuvad::InstallRender(engine);
    // The backend is handed over here, and `audio` is empty from then on. It may already be null,
    // when the caller wants the sound recorded only.
    vuvad::InstallAudio(engine, std::move(audio));
    auto& scenes = engine.scenes();
    scenes.SetBuildList(BuildList());
    scenes.SetBuilder([](const std::string& name, std::vector<vuvad::GameObject*>& roots, std::string* error) {
        std::vector<vuvad::LoadError> errors;
        bool ok = vuvad::SceneData::BuildScene(name, roots, errors);
        if (!ok && error) {
            *error = errors.empty() ? "unknown error" : errors.front().ToString();
            // Starts at 1 because the first error has gone back through `error`, which holds a
            // single string. With three errors the caller gets the first and the other two are
            // logged.
            for (std::size_t i = 1; i < errors.size(); ++i) vuvad::Log::Error(errors[i].ToString());
        }
        return ok;
    });
}

}  // namespace game
