#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game::host {

// The overall sound switch: "music" 1 plays every sound, 0 silences them all, and the on/off
// icons follow. Other stored values leave things as they are.
class MusicManager : public vuvad::Behaviour {
public:
    static constexpr const char* MusicKey = "music";

    vuvad::Ref<vuvad::GameObject> music_on;
    vuvad::Ref<vuvad::GameObject> music_off;

    void Awake() override;
    void Update() override;
    void setMusic(int num);

    static void Describe(vuvad::TypeBuilder<MusicManager>& t);
};
VUVAD_TYPE(MusicManager, "MusicManager");

}  // namespace game::host
