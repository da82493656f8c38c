/*
 * Plays the effects of the falling stickman's first hit on a tile: animation trigger, particles,
 * smoke, a shaking tile and a smack sign that is scaled and then faded. The collision callback
 * starts them all at once and schedules the fade, and a flag keeps later collisions from starting
 * them again. Each effect is optional, so an unset reference drops just that one.
 */
#include "game/finales/TileDetector.h"

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/tween/Tween.h"
#include "game/finales/FallOnTiles.h"

namespace GameData::MyScripts {

void TileDetector::Start() { anim = GetComponent<vuvad::Animator>(); }

void TileDetector::OnCollisionEnter(const vuvad::Collision& collision) {
    vuvad::GameObject* other = collision.gameObject();
    // The null test has to stand before CompareTag. A collision with something untagged leaves the
    // flag alone, so the first real tile still counts.
    if (onceDetected || !other || !other->CompareTag(kTileTag)) return;
    onceDetected = true;
    if (anim) anim->SetTrigger("impact");
    if (bodySlamParticles) bodySlamParticles->SetActive(true);
    if (tileHandler) tileHandler->StartVibrating();
    if (smokeEffect) smokeEffect->SetActive(true);
    if (smack) {
        smack->SetActive(true);
        // The scaling and the wait before FadeAway both last kSmackSeconds, so the fade starts as
        // the scaling ends: scaled from 0 to 0.5 s, faded from 0.5 to 1 s after the hit.
        vuvad::Tween::Scale(smack->transform(), vuvad::Vector3(0.2f, 0.26f, 0.0f), kSmackSeconds);
    }
    Invoke(&TileDetector::FadeAway, kSmackSeconds);
}

void TileDetector::FadeAway() {
    if (!smack) return;
    // The smack is a word or a picture: whichever it shows fades.
    if (auto* word = smack->GetComponentInChildren<vuvad::TextMesh3D>()) {
        // Only the alpha is tweened, down to 0; the word keeps its colour.
        vuvad::Tween::FadeColor(
            *word, [word] { return word->color; }, [word](vuvad::Color c) { word->color = c; }, 0.0f, kSmackSeconds);
        return;
    }
    auto* renderer = smack->GetComponentInChildren<vuvad::MeshRenderer>();
    if (!renderer) return;
    auto material = renderer->material();
    vuvad::Tween::FadeColor(
        *renderer, [material] { return material->color; }, [material](vuvad::Color c) { material->color = c; }, 0.0f,
        kSmackSeconds);
}

void TileDetector::Describe(vuvad::TypeBuilder<TileDetector>& t) {
    t.Field("anim", &TileDetector::anim)
        .Field("tileHandler", &TileDetector::tileHandler)
        .Field("onceDetected", &TileDetector::onceDetected)
        .Field("bodySlamParticles", &TileDetector::bodySlamParticles)
        .Field("smokeEffect", &TileDetector::smokeEffect)
        .Field("smack", &TileDetector::smack)
        .Operation("FadeAway", &TileDetector::FadeAway);
}

}  // namespace GameData::MyScripts
