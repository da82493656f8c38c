#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneData.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"

namespace GameData::MyScripts {

class MergeInfinityBall;

// One patch of the endless course: picks a size, fills placement points with cones and numbered
// balls, may carry a wall and a power-up point, and has a gap at its start that the player's trail
// balls can fill.
class PatchHandler : public vuvad::Behaviour {
public:
    static constexpr int kSizeCount = 6;
    static constexpr float kMeshUnit = 10.0f;  // world length of one unit of the mesh's z scale
    static constexpr float kFullScale = 9.0f;  // the template's length: no gap
    static constexpr float kFlightSeconds = 0.5f;

    // Unused by the stream; kept for the template's layout.
    struct Points {
        vuvad::Ref<vuvad::Transform> point;
        bool isObjectPlaced = false;
        static void Describe(vuvad::TypeBuilder<Points>& t);
    };

    vuvad::Ref<vuvad::GameObject> patchMesh;
    vuvad::Ref<vuvad::GameObject> ConesParent;
    vuvad::Ref<vuvad::GameObject> ballsParent;
    vuvad::Ref<vuvad::GameObject> wallBreak;
    std::vector<vuvad::Ref<vuvad::Transform>> placmentPoints;
    std::vector<vuvad::Vector2> objectsRelatedToScale;
    std::vector<vuvad::Vector2> objectsSetLimit;
    std::shared_ptr<vuvad::Prefab> conePrefab;
    std::shared_ptr<vuvad::Prefab> ballPrefab;
    vuvad::Ref<vuvad::GameObject> magnetPoint;
    vuvad::Ref<vuvad::GameObject> ballSkinPoint;
    vuvad::Ref<vuvad::GameObject> fillTheGapTrigger;
    vuvad::Ref<vuvad::Transform> gapFiller;
    vuvad::AnimationCurve animationCurve;
    int directionFactor = 1;
    float heightFactor = 0.5f;
    int _patchIndex = 0;
    int _gapFillerIndex = 0;
    int _gapFillerLimit = 0;
    int _uptoIndexes = 24;
    bool wallOn = false;
    vuvad::Ref<vuvad::Transform> nextPatchPosition;
    vuvad::Ref<vuvad::Transform> start;
    vuvad::Ref<vuvad::Transform> end;
    vuvad::Ref<vuvad::Transform> Rails;

    void Start() override;
    void OnDestroy() override;

    // The patch's length along z now (z scale of the mesh × 10).
    float Length() const;
    void SetPosition();
    void ScalePatch(int index);
    void SetObjects(int index);
    void WallOn(float valueOnWall, char16_t alphabet);
    void EnableVideoPoint(const std::string& point);
    void FillTheGap();
    void SetGapFillerLimit() { _gapFillerLimit = kSizeCount - 1 - _patchIndex; }

    // Objects placed by SetObjects, for checks and the bot.
    int conesPlaced() const { return conesPlaced_; }
    int ballsPlaced() const { return ballsPlaced_; }
    // Gap pieces filled so far.
    int gapPiecesFilled() const { return piecesFilled_; }
    static inline int gapsFilledTotal = 0;  // pieces, over the whole run

    static void Describe(vuvad::TypeBuilder<PatchHandler>& t);

private:
    vuvad::Routine Flights();
    MergeInfinityBall* Player() const;
    vuvad::GameObject* Place(const std::shared_ptr<vuvad::Prefab>& prefab, vuvad::Transform& at,
                             vuvad::GameObject* parent);

    int conesPlaced_ = 0;
    int ballsPlaced_ = 0;
    int piecesFilled_ = 0;
    bool flying_ = false;
};
VUVAD_TYPE(PatchHandler, "PatchHandler");

}  // namespace GameData::MyScripts
