/*
 * Sets up one patch of the course and later fills its gap. Start draws a size index that drives
 * the rest: ScalePatch has to run before SetObjects, since it sets how many placement points may
 * be used, and the same index decides how many gap pieces are owed. FillTheGap starts the Flights
 * routine, which takes balls from the player's trail one at a time and turns on gap pieces in
 * their place, keeping its progress in _gapFillerIndex between calls.
 */
#include "game/infinite/PatchHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "game/infinite/InfinityManager.h"
#include "game/infinite/MergeInfinityBall.h"
#include "game/merge/BallModifier.h"
#include "game/merge/WallBreak.h"
#include "game/shell/GamePlayManager.h"

namespace GameData::MyScripts {

using namespace vuvad;

void PatchHandler::Points::Describe(TypeBuilder<Points>& t) {
    t.Field("point", &Points::point).Field("isObjectPlaced", &Points::isObjectPlaced);
}

void PatchHandler::Start() {
    // The upper bound is exclusive, so the draw gives 0 to 6 and the clamp folds 6 into 5. Index
    // 5, the size that owes no gap pieces, therefore has two chances in seven and each other size
    // one.
    _patchIndex = std::min(Random::Range(0, kSizeCount + 1), kSizeCount - 1);
    ScalePatch(_patchIndex);
    SetObjects(_patchIndex);
    SetGapFillerLimit();
}

void PatchHandler::OnDestroy() { ++InfinityManager::patchesDestroyed; }

float PatchHandler::Length() const {
    return patchMesh ? patchMesh->transform().localScale().z * kMeshUnit : kFullScale * kMeshUnit;
}

// Moves the patch forward by half its length, so a position given as its near edge becomes its
// middle. ScalePatch has to come first, as the length depends on the scale, and a second call
// would shift the patch again.
void PatchHandler::SetPosition() {
    Vector3 p = transform().position();
    p.z += Length() * 0.5f;
    transform().SetPosition(p);
}

// Entry x is the mesh's z scale, y the number of leading placement points this size may use. An
// index outside the table leaves scale, _uptoIndexes and gap trigger as they were.
void PatchHandler::ScalePatch(int index) {
    Log::Info("PatchIndex: " + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(objectsRelatedToScale.size())) {
        Log::Error("PatchHandler on '" + gameObject().name() + "': objectsRelatedToScale has no entry " +
                   std::to_string(index));
        return;
    }
    const Vector2 entry = objectsRelatedToScale[static_cast<std::size_t>(index)];
    if (patchMesh) {
        Vector3 s = patchMesh->transform().localScale();
        s.z = entry.x;
        patchMesh->transform().SetLocalScale(s);
    }
    _uptoIndexes = static_cast<int>(entry.y);
    // The gap trigger is on for sizes that differ from the full scale; with the 0.1 tolerance 9.05
    // still counts as full, 8 does not.
    if (fillTheGapTrigger) fillTheGapTrigger->SetActive(std::abs(entry.x - kFullScale) > 0.1f);
}

GameObject* PatchHandler::Place(const std::shared_ptr<Prefab>& prefab, Transform& at, GameObject* parent) {
    if (!prefab) return nullptr;
    GameObject* o = Instantiate(prefab, at.position(), at.rotation());
    if (o && parent) o->transform().SetParent(&parent->transform(), true);
    return o;
}

void PatchHandler::SetObjects(int index) {
    if (index < 0 || index >= static_cast<int>(objectsSetLimit.size())) {
        Log::Error("PatchHandler on '" + gameObject().name() + "': objectsSetLimit has no entry " + std::to_string(index));
        return;
    }
    const Vector2 limits = objectsSetLimit[static_cast<std::size_t>(index)];
    int count = Random::Range(static_cast<int>(limits.x), static_cast<int>(limits.y));
    if (count < 1) return;
    // Each object needs a point of its own: more objects than free points would redraw forever.
    const int points = std::clamp(_uptoIndexes, 0, static_cast<int>(placmentPoints.size()));
    if (count > points) {
        Log::Warning("PatchHandler on '" + gameObject().name() + "': " + std::to_string(count) + " objects for " +
                     std::to_string(points) + " placement points; placing " + std::to_string(points));
        count = points;
    }
    InfinityManager* manager = InfinityManager::Instance();
    const int limit = manager ? manager->GetPriorityLimit() : InfinityManager::kMaxPriorityLimit;
    std::vector<bool> used(static_cast<std::size_t>(points), false);
    for (int n = 0; n < count; ++n) {
        int kind = 0, at = 0;
        // Draws again until the point is free. This ends because count is never above points, so a
        // free one is left on each pass. Kind 0 is a cone and any other kind a ball: with a limit
        // of 4, about one object in four is a cone.
        do {
            kind = Random::Range(0, limit);
            at = Random::Range(0, points);
        } while (used[static_cast<std::size_t>(at)]);
        used[static_cast<std::size_t>(at)] = true;
        Transform* point = placmentPoints[static_cast<std::size_t>(at)].get();
        // An empty slot in the list still uses up one of the count, so fewer objects may appear
        // than were drawn.
        if (!point) continue;
        if (kind == 0) {
            if (Place(conePrefab, *point, ConesParent.get())) ++conesPlaced_;
        } else if (GameObject* ball = Place(ballPrefab, *point, ballsParent.get())) {
            ++ballsPlaced_;
            if (auto* modifier = ball->GetComponent<BallModifier>()) {
                modifier->mainValue = manager ? manager->valueOfBallOnTrigger : 2;
                modifier->character = manager ? manager->characterAfterTrigger : char16_t{0};
            }
        }
    }
}

void PatchHandler::WallOn(float valueOnWall, char16_t alphabet) {
    if (!wallBreak) {
        Log::Error("PatchHandler on '" + gameObject().name() + "': no wallBreak to put up");
        return;
    }
    // The value and letter are stored before ValueText is asked for the label, and the wall is
    // shown last, with its text already set.
    if (auto* wall = wallBreak->GetComponent<WallBreak>()) {
        wall->value = valueOnWall;
        wall->alphabet = alphabet;
        wall->SetValues(wall->ValueText());
    }
    wallBreak->SetActive(true);
}

void PatchHandler::EnableVideoPoint(const std::string& point) {
    // The two points exclude each other: any text but exactly "Magnet" selects the ball skin
    // point.
    const bool magnet = point == "Magnet";
    if (magnetPoint) magnetPoint->SetActive(magnet);
    if (ballSkinPoint) ballSkinPoint->SetActive(!magnet);
}

MergeInfinityBall* PatchHandler::Player() const {
    GamePlayManager* manager = GamePlayManager::Instance();
    if (!manager || !manager->currentPlayer) return nullptr;
    return manager->currentPlayer->GetComponent<MergeInfinityBall>();
}

void PatchHandler::FillTheGap() {
    // A limit of 0 means there is no gap or it is already filled; flying_ keeps a second routine
    // from working on the same piece index.
    if (_gapFillerLimit == 0 || flying_) return;
    MergeInfinityBall* player = Player();
    if (player && player->GetBallToFillTheGap()) StartRoutine(Flights());
}

Routine PatchHandler::Flights() {
    flying_ = true;
    while (true) {
        MergeInfinityBall* player = Player();
        Transform* ball = player ? player->RemoveBallToFillTheGap() : nullptr;
        if (!ball) {
            Log::Error("No ball to fill");
            if (player) player->ResetTheGapCounter();
            break;
        }
        Ref<Transform> flying(ball);
        Transform* piece = gapFiller && _gapFillerIndex < gapFiller->childCount() ? gapFiller->GetChild(_gapFillerIndex)
                                                                                 : nullptr;
        Ref<Transform> target(piece);
        float t = 0.0f;
        while (t < kFlightSeconds) {
            t += Time::deltaTime();
            // Each frame starts from the ball's current place and covers the fraction t of what
            // remains: at t = 0.25, a quarter of the rest. Ball and piece are tested every frame
            // because either may be destroyed while the routine waits.
            if (flying && target) {
                const Vector3 from = flying->position();
                Vector3 p = Vector3::Lerp(from, target->position(), std::min(t, 1.0f));
                p.y += heightFactor * Mathf::Clamp01(animationCurve.Evaluate(t)) * static_cast<float>(directionFactor);
                flying->SetPosition(p);
            }
            co_await NextFrame();
        }
        // The spent ball has become the piece: it is hidden for good, so it goes.
        if (flying) {
            flying->gameObject().SetActive(false);
            Destroy(&flying->gameObject());
        }
        if (target) {
            if (target->childCount() > 0) {
                player = Player();
                if (auto* renderer = target->GetChild(0)->gameObject().GetComponent<Renderer>(); renderer && player)
                    if (auto material = player->GetGapFillerMaterial()) renderer->set_sharedMaterial(material);
            }
            target->gameObject().SetActive(true);
            ++piecesFilled_;
            ++gapsFilledTotal;
        }
        // Advances even when the piece was missing, so the loop can't stall on it.
        ++_gapFillerIndex;
        // The limit is the index of the last piece, not a count: size index 4 has limit 5 - 4 = 1
        // and fills pieces 0 and 1, while size index 0 fills six. Zeroing it makes later
        // FillTheGap calls return at once.
        if (_gapFillerIndex > _gapFillerLimit) {
            _gapFillerIndex = 0;
            _gapFillerLimit = 0;
            if ((player = Player())) player->ResetTheGapCounter();
            break;
        }
        player = Player();
        // When the trail runs out the routine ends but the index stays, so the next FillTheGap
        // goes on with the next piece.
        if (!player || !player->GetBallToFillTheGap()) break;
    }
    flying_ = false;
}

// CheckPatchTemplate reads several of these names from the prefab's JSON, so a renamed field, even
// a respelled placmentPoints, has to change there and in the data too.
void PatchHandler::Describe(TypeBuilder<PatchHandler>& t) {
    t.Field("patchMesh", &PatchHandler::patchMesh)
        .Field("ConesParent", &PatchHandler::ConesParent)
        .Field("ballsParent", &PatchHandler::ballsParent)
        .Field("wallBreak", &PatchHandler::wallBreak)
        .Field("placmentPoints", &PatchHandler::placmentPoints)
        .Field("objectsRelatedToScale", &PatchHandler::objectsRelatedToScale)
        .Field("objectsSetLimit", &PatchHandler::objectsSetLimit)
        .Field("conePrefab", &PatchHandler::conePrefab)
        .Field("ballPrefab", &PatchHandler::ballPrefab)
        .Field("magnetPoint", &PatchHandler::magnetPoint)
        .Field("ballSkinPoint", &PatchHandler::ballSkinPoint)
        .Field("fillTheGapTrigger", &PatchHandler::fillTheGapTrigger)
        .Field("gapFiller", &PatchHandler::gapFiller)
        .Field("animationCurve", &PatchHandler::animationCurve)
        .Field("directionFactor", &PatchHandler::directionFactor)
        .Field("heightFactor", &PatchHandler::heightFactor)
        .Field("nextPatchPosition", &PatchHandler::nextPatchPosition)
        .Field("start", &PatchHandler::start)
        .Field("end", &PatchHandler::end)
        .Field("Rails", &PatchHandler::Rails)
        .Operation("ScalePatch", &PatchHandler::ScalePatch)
        .Operation("SetObjects", &PatchHandler::SetObjects)
        .Operation("EnableVideoPoint", &PatchHandler::EnableVideoPoint)
        .Operation("FillTheGap", &PatchHandler::FillTheGap)
        .Operation("SetGapFillerLimit", &PatchHandler::SetGapFillerLimit);
}

}  // namespace GameData::MyScripts
