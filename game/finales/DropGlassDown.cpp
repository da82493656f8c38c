/*
 * Decides, when the player's ball touches a numbered pane, whether the pane swings aside or throws
 * the ball back. The ball's value, read through FinaleRun, is compared with the pane's: a winning
 * ball sets triggered, which EndingGlassRotate::Lerp polls, and a losing one goes to
 * FinaleRun::Repel, which also ends the level.
 */
#include "game/finales/DropGlassDown.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/common/Names.h"
#include "game/finales/FinaleRun.h"

namespace GameData::MyScripts {

using namespace vuvad;

// References that are already set are kept; the animator search includes inactive children.
void DropGlassDown::Start() {
    if (!sheild) sheild = GetComponent<BoxCollider>();
    if (!glassAnim) glassAnim = GetComponentInChildren<Animator>(true);
}

void DropGlassDown::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    GameObject* player = FinaleRun::PlayerOf(other);
    if (!player) return;
    // Equal values pass: a ball of 8 swings the 8 pane and bounces off the 16. A player without a
    // ball value counts as 0.
    if (FinaleRun::PlayerValue(*player) < value) {
        // The collider turns solid before the throw, so the ball cannot slip through.
        if (sheild) sheild->SetTrigger(false);
        RepelBall(player);
        return;
    }
    Log::Info("Detected");
    if (sheild) sheild->SetTrigger(true);
    triggered = true;
    ApplyRotation();
}

void DropGlassDown::ApplyRotation() {
    if (particles) particles->SetActive(true);
    if (glassAnim) {
        // Enabled before the trigger is set, so a pane resting with its animator off can still
        // swing.
        glassAnim->set_enabled(true);
        glassAnim->SetTrigger(kSwingTrigger);
    }
}

void DropGlassDown::RepelBall(GameObject* ball) {
    if (ball) FinaleRun::Repel(*ball);
}

void DropGlassDown::Describe(TypeBuilder<DropGlassDown>& t) {
    t.Field("value", &DropGlassDown::value)
        .Range(2, 2048)
        .Field("sheild", &DropGlassDown::sheild)
        .Field("glass", &DropGlassDown::glass)
        .Field("particles", &DropGlassDown::particles)
        .Field("glassAnim", &DropGlassDown::glassAnim)
        .Operation("ApplyRotation", &DropGlassDown::ApplyRotation)
        .Operation("RepelBall", &DropGlassDown::RepelBall);
}

}  // namespace GameData::MyScripts
