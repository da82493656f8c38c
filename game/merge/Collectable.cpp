/*
 * Pays out a pick-up and then retires it in two stages. Collect raises the sound and coin events
 * at once and swaps the idle particles for the collection effect. DisableCollectable follows after
 * delayToDisable and switches the whole object off.
 */
#include "game/merge/Collectable.h"

#include "game/merge/MergeEvents.h"

namespace GameData::MyScripts {

void Collectable::Collect() {
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::Buy);
    MergeEvents::CoinsCollected.Raise(coinsReward);
    if (currencyParticles) currencyParticles->SetActive(false);
    if (collectionEffect) collectionEffect->SetActive(true);
    // Switching off is put off because an effect that is a child of this object would vanish with
    // it.
    Invoke(&Collectable::DisableCollectable, delayToDisable);
}

void Collectable::DisableCollectable() { gameObject().SetActive(false); }

void Collectable::Describe(vuvad::TypeBuilder<Collectable>& t) {
    t.Field("coinsReward", &Collectable::coinsReward)
        .Field("currencyParticles", &Collectable::currencyParticles)
        .Field("collectionEffect", &Collectable::collectionEffect)
        .Field("delayToDisable", &Collectable::delayToDisable)
        .Operation("Collect", &Collectable::Collect)
        .Operation("DisableCollectable", &Collectable::DisableCollectable);
}

}  // namespace GameData::MyScripts
