/*
 * Picks which part of a shared texture the stickman's body and head show, by moving the texture
 * offset of their materials. At the start the stored index is applied if the flag asks for it;
 * other code can pass an entry of its own at any time, which leaves the stored index as it was.
 */
#include "game/finales/StickManTextureSetting.h"

#include <string>

#include "engine/core/Log.h"

namespace GameData::MyScripts {

void StickManTextureSetting::Start() {
    if (setTextureOffset) SetTextureOffset(index);
}

void StickManTextureSetting::SetTextureOffset() { SetTextureOffset(index); }

void StickManTextureSetting::SetTextureOffset(int entry) {
    // The negative test must come before the cast to std::size_t below, where -1 would turn into a
    // huge index.
    if (entry < 0 || entry >= static_cast<int>(textureOffsets.size())) {
        vuvad::Log::Warning("StickManTextureSetting: no texture entry " + std::to_string(entry) + " (there are " +
                            std::to_string(textureOffsets.size()) + ")");
        return;
    }
    const vuvad::Vector2 offset = textureOffsets[static_cast<std::size_t>(entry)];
    // Either renderer may be unset; the other one still gets the offset.
    for (vuvad::SkinnedMeshRenderer* r : {body.get(), head.get()})
        if (r) r->material()->SetTextureOffset("_MainTex", offset);
}

void StickManTextureSetting::Describe(vuvad::TypeBuilder<StickManTextureSetting>& t) {
    // The cast picks the overload that takes an int: with two functions of this name, the bare
    // address would be ambiguous.
    t.Field("setTextureOffset", &StickManTextureSetting::setTextureOffset)
        .Field("index", &StickManTextureSetting::index)
        .Field("body", &StickManTextureSetting::body)
        .Field("head", &StickManTextureSetting::head)
        .Field("textureOffsets", &StickManTextureSetting::textureOffsets)
        .Operation("SetTextureOffset", static_cast<void (StickManTextureSetting::*)(int)>(
                                           &StickManTextureSetting::SetTextureOffset));
}

}  // namespace GameData::MyScripts
