#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/merge/BallController.h"
#include "game/merge/PlayerController.h"

namespace vuvad {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace vuvad

namespace GameData::MyScripts {

// What the finales that send the ball down a row of numbered slots share.
namespace FinaleRun {

// The eleven ball values; slot i of a finale stands for value i.
const std::vector<int>& DefaultValues();

// The slot of the ball's value in `values`. A value the list lacks takes the last slot (logged
// with `who`), so the ball still runs the whole row; an empty list gives -1.
int SlotIndex(const std::vector<int>& values, int ballValue, std::string_view who);

// The player's ball value (0 when there is no player ball).
int PlayerValue(const vuvad::GameObject& player);

// The level's player object: the one that touched, searched upwards for the player ball.
vuvad::GameObject* PlayerOf(vuvad::Collider& other);

// Whichever controller drives the player: the ball controller, else the finger-steered one.
struct Controllers {
    vuvad::Ref<BallController> ball;
    vuvad::Ref<PlayerController> finger;
    explicit operator bool() const { return ball || finger; }
    void SetRun(bool run);
    void SetHorizontalMovement(bool on);
};
Controllers ControllersOf(vuvad::GameObject& player);

// Points the level manager's player camera at the ball's camera target.
void WatchBall(BallController& ball);

// The level is won; it closes after `delay` seconds (a second call does nothing).
void CompleteLevel(float delay);

// Throws the ball back off something it cannot pass: mass 2, standing still, an impulse of 20
// along its own backward axis; the run stops and the level completes after a second.
void Repel(vuvad::GameObject& ball);

}  // namespace FinaleRun

}  // namespace GameData::MyScripts
