#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace RollingBall::MyScripts {

// The rolling-ball mode's own game manager. The first copy survives scene loads; with
// `isTesting` it starts every run at course `levelNo`, which a shipped game must not do.
class GameManager : public vuvad::Behaviour {
public:
    static GameManager* Instance() { return instance_.get(); }

    bool isTesting = false;
    int levelNo = 0;

    void Awake() override;
    void OnDestroy() override;
    void LoadGamePlay();
    // Back to the splash screen and its mode carousel.
    void Restart();

    static void Describe(vuvad::TypeBuilder<GameManager>& t);

private:
    static inline vuvad::Ref<GameManager> instance_;
};
VUVAD_TYPE(GameManager, "RollingBall.GameManager");

}  // namespace RollingBall::MyScripts
