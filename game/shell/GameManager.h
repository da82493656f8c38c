#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/common/GameMode.h"

namespace GameData::MyScripts {

// Entry point of the game's own logic: the process-wide singleton that settles the current mode
// and is the only place that turns a mode into a scene to load.
class GameManager : public vuvad::Behaviour {
public:
    static GameManager* Instance() { return instance_.get(); }
    // Raised by the testing set-up with its level, for modes that keep their level in a store of
    // their own (the rolling-ball mode listens).
    static inline vuvad::Event<int> TestingLevelChosen;

    int _endingSceneIndex = 0;
    bool isRevived = false;
    bool isFreeStop = false;
    bool isTesting = true;
    int modeNo = 0;
    int levelNo = 0;

    void Awake() override;

    bool IsBallMergeMode() const;
    bool IsInfiniteMode() const;
    bool IsRollingBallMode() const;
    static int GetModeNo(const std::string& modeName);
    static std::string GetModeName(int modeNo);
    // Build index of a mode's scene: the mode's number plus one, merge mode's for anything else.
    static int SceneIndexOf(GameMode mode);
    int GetModeSceneIndex() const;
    int GetModeSceneIndex(const std::string& modeName) const;
    void StartMode();
    void StartMode(const std::string& modeName);
    int GetEndingSceneIndex() const { return _endingSceneIndex; }
    void SetEndingSceneIndex();

    static void Describe(vuvad::TypeBuilder<GameManager>& t);

private:
    static inline vuvad::Ref<GameManager> instance_;
};
VUVAD_TYPE(GameManager, "GameManager");

}  // namespace GameData::MyScripts
