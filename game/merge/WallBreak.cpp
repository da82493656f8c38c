/*
 * Shows a wall's value as a label and, when told to break, swaps the label and the gradient for
 * loose pieces and pushes them apart. The direction of each push comes from the name of the piece.
 */
#include "game/merge/WallBreak.h"

#include "engine/math/NumberFormat.h"
#include "engine/physics/Rigidbody.h"
#include "game/merge/BallValue.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

// Pieces fly by their names; an unknown name keeps the direction of the piece before it.
bool DirectionOfPiece(const std::string& name, Vector3& direction) {
    // The diagonals are not normalised: RightUp has length 1.41, so its piece gets an impulse of
    // about 21 instead of 15.
    static const std::pair<const char*, Vector3> table[] = {
        {"Right", {1, 0, 0}},  {"Left", {-1, 0, 0}},  {"Up", {0, 1, 0}},       {"Down", {0, -1, 0}},
        {"Forward", {0, 0, 1}}, {"RightUp", {1, 1, 0}}, {"LeftUp", {-1, 1, 0}},
    };
    for (const auto& [n, d] : table)
        if (name == n) {
            direction = d;
            return true;
        }
    return false;
}

}  // namespace

std::string WallBreak::ValueText() const { return FormatFloat(value) + BallValue::LetterText(alphabet); }

void WallBreak::Start() { SetValues(ValueText()); }

void WallBreak::SetValues(const std::string& txt) {
    if (textOnWall) textOnWall->SetText(txt);
}

void WallBreak::BreakWall() {
    if (glassPieces) glassPieces->SetActive(true);
    if (textOnWall) textOnWall->gameObject().SetActive(false);
    if (GreenGradient) GreenGradient->SetActive(false);
    // The label and the gradient are already hidden here, so a wall without pieces still looks
    // broken.
    if (!glassPieces) return;
    // Starting value for a first piece whose name is not in the table: it flies up.
    Vector3 direction = Vector3::up();
    for (Rigidbody* piece : glassPieces->GetComponentsInChildren<Rigidbody>(true)) {
        // The result is ignored on purpose of the loop's design: direction carries over from piece
        // to piece.
        DirectionOfPiece(piece->gameObject().name(), direction);
        piece->AddForce(direction * kPieceImpulse, ForceMode::Impulse);
    }
}

void WallBreak::Describe(TypeBuilder<WallBreak>& t) {
    t.Field("value", &WallBreak::value)
        .Field("alphabet", &WallBreak::alphabet)
        .Field("textOnWall", &WallBreak::textOnWall)
        .Field("glassPieces", &WallBreak::glassPieces)
        .Field("GreenGradient", &WallBreak::GreenGradient)
        .Operation("SetValues", &WallBreak::SetValues)
        .Operation("BreakWall", &WallBreak::BreakWall);
}

}  // namespace GameData::MyScripts
