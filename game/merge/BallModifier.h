#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh3D.h"

namespace GameData::MyScripts {

// One visual of a labelled ball of the infinite mode.
struct InfinitePlayerBall {
    vuvad::Ref<vuvad::GameObject> ballObject;
    vuvad::Ref<vuvad::TextMesh3D> numberTxt;
    vuvad::Ref<vuvad::GameObject> mergeEffect;
    vuvad::Ref<vuvad::GameObject> ballTrail;

    static void Describe(vuvad::TypeBuilder<InfinitePlayerBall>& t);
};

// A free labelled ball of the infinite mode: a value with a tier letter, picked near `mainValue`
// at start, merging with an equal labelled ball it touches.
class BallModifier : public vuvad::Behaviour {
public:
    bool selectBallNumberRandomly = true;
    int mainValue = 2;
    char16_t character = 0;
    std::vector<int> intNums{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
    InfinitePlayerBall currentBall;
    std::vector<InfinitePlayerBall> infinitePlayerBalls;

    static const std::array<std::string, 11> _valuesArr;

    void Start() override;
    void OnCollisionEnter(const vuvad::Collision& collision) override;

    void SetStringValueRandom(int val);
    void SetStringValue(int val);
    void SetSpecificStringValue(int val, char16_t alpha);
    void UpdateTextOnBall(const std::string& txt);
    vuvad::TextMesh3D* GetBallText() const { return currentBall.numberTxt.get(); }

    static void Describe(vuvad::TypeBuilder<BallModifier>& t);

private:
    int PositionOf(int val) const;
    // Hides the current visual (when asked), shows visual `position` with the label of
    // `_valuesArr[position]` and the letter, and takes its value. False when there is no such visual.
    bool ShowVisual(int position, bool hideCurrent);
    void ScaleForLetter();
    void SpecificValueOp(int val) { SetSpecificStringValue(val, character); }
};
VUVAD_TYPE(BallModifier, "BallModifier");

}  // namespace GameData::MyScripts
