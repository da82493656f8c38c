#pragma once
#include "engine/core/Component.h"

namespace GameData::MyScripts {

// A free numbered ball of merge mode. Once swallowed it stays marked, so it is never merged or
// attracted again, even after it pops back out.
class Ball : public vuvad::Behaviour {
public:
    int number = 2;
    bool isMerged = false;

    int GetNumber() const { return number; }
    bool IsBallMerged() const { return isMerged; }
    void SetMergingFlag(bool flag) { isMerged = flag; }
    void IncreaseNumber() { number *= 2; }
    // Hides the ball; the object stays, so a kept ball can be given back.
    void DestroyBall();

    static void Describe(vuvad::TypeBuilder<Ball>& t);
};
VUVAD_TYPE(Ball, "Ball");

}  // namespace GameData::MyScripts
