/*
 * Gives a labelled ball its value, letter, model and text, and merges it with an equal one. At
 * start it may pick a value near the one set in the scene. Random picks and merges end in
 * ShowVisual, where a position in the value list selects both the model and the label, so intNums,
 * infinitePlayerBalls and _valuesArr must keep the same order. SetSpecificStringValue takes its
 * value and letter as given.
 */
#include "game/merge/BallModifier.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/merge/BallValue.h"

namespace GameData::MyScripts {

using namespace vuvad;

const std::array<std::string, 11> BallModifier::_valuesArr{"2",   "4",   "8",   "16",   "32",  "64",
                                                           "128", "256", "512", "1024", "2048"};

void InfinitePlayerBall::Describe(TypeBuilder<InfinitePlayerBall>& t) {
    t.Field("ballObject", &InfinitePlayerBall::ballObject)
        .Field("numberTxt", &InfinitePlayerBall::numberTxt)
        .Field("mergeEffect", &InfinitePlayerBall::mergeEffect)
        .Field("ballTrail", &InfinitePlayerBall::ballTrail);
}

void BallModifier::Start() {
    // Without the flag, the value and visual set in the scene stay as they are.
    if (selectBallNumberRandomly) SetStringValueRandom(mainValue);
}

int BallModifier::PositionOf(int val) const {
    for (std::size_t i = 0; i < intNums.size(); ++i)
        if (intNums[i] == val) return static_cast<int>(i);
    return -1;
}

bool BallModifier::ShowVisual(int position, bool hideCurrent) {
    // The position must fit both the visuals and the labels. On failure the current visual, value
    // and text are left untouched.
    if (position < 0 || position >= static_cast<int>(infinitePlayerBalls.size()) ||
        position >= static_cast<int>(_valuesArr.size())) {
        Log::Error("BallModifier on '" + gameObject().name() + "': no visual at position " + std::to_string(position));
        return false;
    }
    if (hideCurrent && currentBall.ballObject) currentBall.ballObject->SetActive(false);
    currentBall = infinitePlayerBalls[static_cast<std::size_t>(position)];
    if (currentBall.ballObject) currentBall.ballObject->SetActive(true);
    ScaleForLetter();
    const std::string& text = _valuesArr[static_cast<std::size_t>(position)];
    UpdateTextOnBall(text + BallValue::LetterText(character));
    // The value is read back from the label, not from intNums: position 3 shows 16 and stores 16.
    // The letter is added to the text only, so the parsed string is a bare number.
    mainValue = std::stoi(text);
    return true;
}

void BallModifier::ScaleForLetter() {
    // A ball without a letter keeps the scale its object already has.
    if (character != 0 && currentBall.ballObject)
        currentBall.ballObject->transform().SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
}

void BallModifier::SetStringValueRandom(int val) {
    // A value of 2048 moves on to the next letter and starts again from 2.
    if (val > 2047) {
        character = BallValue::NextLetter(character);
        val = 2;
    }
    const int a = PositionOf(val);
    if (a >= 0) {
        // The draw begins one position below val, so 16 at position 3 starts from position 2,
        // which is 8. A 2 has nothing below it, so its draw starts at its own position.
        const int p = val == 2 ? Random::Range(a, a + 3) : Random::Range(a - 1, a + 2);
        if (p < 0) SetStringValue(2);
        else if (p <= 11) ShowVisual(p, true);
    }
    ScaleForLetter();
}

void BallModifier::SetStringValue(int val) {
    // A value that is not in intNums is ignored without a log entry.
    const int position = PositionOf(val);
    if (position >= 0) ShowVisual(position, true);
}

void BallModifier::SetSpecificStringValue(int val, char16_t alpha) {
    // Value and letter are stored before the lookup, so they hold even when no visual is found and
    // the error is logged. ScaleForLetter also needs the new letter in place.
    mainValue = val;
    character = alpha;
    const int position = PositionOf(val);
    if (position < 0 || position >= static_cast<int>(infinitePlayerBalls.size())) {
        Log::Error("BallModifier on '" + gameObject().name() + "': no visual for " + std::to_string(val));
        return;
    }
    currentBall = infinitePlayerBalls[static_cast<std::size_t>(position)];
    ScaleForLetter();
    if (currentBall.ballObject) currentBall.ballObject->SetActive(true);
    UpdateTextOnBall(BallValue::Label(val, alpha));
}

void BallModifier::UpdateTextOnBall(const std::string& txt) {
    if (currentBall.numberTxt) currentBall.numberTxt->SetText(txt);
}

void BallModifier::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag("Ball")) return;
    BallModifier* modifier = other->GetComponent<BallModifier>();
    if (!modifier || modifier == this) return;
    // Value and letter must both match, so 4A and 4B do not merge, and two balls at 2048 stay
    // apart. After two 4B balls meet, this one is 8B, so a callback on the other finds them
    // unequal.
    if (modifier->mainValue != mainValue || modifier->character != character || mainValue == BallValue::Top) return;
    other->SetActive(false);
    SetStringValue(2 * mainValue);
}

void BallModifier::Describe(TypeBuilder<BallModifier>& t) {
    // The registered SetSpecificStringValue takes only a number; it goes through SpecificValueOp,
    // which keeps the current letter.
    t.Field("selectBallNumberRandomly", &BallModifier::selectBallNumberRandomly)
        .Field("mainValue", &BallModifier::mainValue)
        .Field("character", &BallModifier::character)
        .Field("intNums", &BallModifier::intNums)
        .Field("currentBall", &BallModifier::currentBall)
        .Field("infinitePlayerBalls", &BallModifier::infinitePlayerBalls)
        .Operation("SetStringValueRandom", &BallModifier::SetStringValueRandom)
        .Operation("SetStringValue", &BallModifier::SetStringValue)
        .Operation("SetSpecificStringValue", &BallModifier::SpecificValueOp)
        .Operation("UpdateTextOnBall", &BallModifier::UpdateTextOnBall);
}

}  // namespace GameData::MyScripts
