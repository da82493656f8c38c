// Arbitrary text as a scene file and as a prefab (level prefabs carry the compact course form):
// every problem is a reported error, never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "game/setup/GameSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vuvad::Engine* engine = [] {
        vuvad::Log::SetStderrEnabled(false);
        vuvad::Resources::SetRoot(VUVAD_ASSETS_DIR);
        auto* e = new vuvad::Engine();
        game::SetUpEngine(*e);
        return e;
    }();
    (void)engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto doc = vuvad::ParseDataJson(text, /*allowComments=*/true, &why);
    if (!doc) return 0;
    vuvad::SceneData::CheckSceneJson(*doc, "scenes/Fuzz.json");
    vuvad::SceneData::CheckPrefabJson(*doc, "prefabs/Fuzz.json");
    return 0;
}
