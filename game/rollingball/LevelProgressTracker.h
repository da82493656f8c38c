#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace RollingBall::MyScripts {

// On each course: its path for the HUD's progress bar, its revive points, and the level label.
class LevelProgressTracker : public vuvad::Behaviour {
public:
    static constexpr const char* LevelString = "Level ";

    std::vector<vuvad::Ref<vuvad::Transform>> pathPoints;
    std::vector<vuvad::Ref<vuvad::Transform>> revivePoints;
    vuvad::Ref<vuvad::Slider> progressSlider;
    vuvad::Ref<vuvad::Text> levelNoText;
    vuvad::Ref<vuvad::Transform> _ball;
    float _totalPathDistance = 0;

    void Start() override;
    void Update() override;

    // Course progress of a point, 0 at the first path point and 1 at the last.
    float ProgressAt(vuvad::Vector3 position) const;
    // The revive point nearest to `position` (the earlier on ties), or null when there is none.
    vuvad::Transform* GetClosestTransform(vuvad::Vector3 position) const;

    static void Describe(vuvad::TypeBuilder<LevelProgressTracker>& t);

private:
    mutable bool warned_ = false;
};
VUVAD_TYPE(LevelProgressTracker, "LevelProgressTracker");

}  // namespace RollingBall::MyScripts
