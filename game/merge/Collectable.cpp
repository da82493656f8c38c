#include "game/merge/Collectable.h"

#include "game/merge/MergeLinks.h"
#include "game/shell/CurrencyCounter.h"

namespace GameData::MyScripts {

void Collectable::Collect() {
    MergeLinks::Play(MergeLinks::Sound::Buy);
    if (CurrencyCounter* counter = CurrencyCounter::Instance()) counter->SetCoinsReward(coinsReward);
    if (currencyParticles) currencyParticles->SetActive(false);
    if (collectionEffect) collectionEffect->SetActive(true);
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
