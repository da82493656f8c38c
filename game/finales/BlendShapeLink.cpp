/*
 * Copies the source mesh's first blend-shape weight to its followers when it changes.
 */
#include "game/finales/BlendShapeLink.h"

namespace GameData::MyScripts {

void BlendShapeLink::LateUpdate() {
    if (!source) return;
    const float weight = source->GetBlendShapeWeight(0);
    // applied_ starts at -1, so a first weight of 0 is still copied.
    if (weight == applied_) return;
    applied_ = weight;
    for (const auto& f : followers)
        if (f) f->SetBlendShapeWeight(0, weight);
}

}  // namespace GameData::MyScripts
