// Arbitrary text as a vuvad-geo settings file, applied to every check's component the way the tool
// does: a reported problem or a configured component, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apps/vuvad-geo/CheckAdapter.h"
#include "apps/vuvad-geo/SettingsFile.h"
#include "apps/vuvad-geo/ToolOutput.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/geo/GeoTypes.h"

// The tool prints status lines from its main; here they go nowhere.
void geo_tool::PrintStatus(std::string_view) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vuvad::Engine* engine = [] {
        vuvad::Log::SetStderrEnabled(false);
        auto* e = new vuvad::Engine();
        vuvad::RegisterCoreTypes();
        game::geo::RegisterGeoTypes();
        return e;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto settings = vuvad::ParseDataJson(text, /*allowComments=*/true, &why);
    if (!settings || !settings->is_object()) return 0;
    for (const CheckAdapter& adapter : CheckAdapters()) {
        vuvad::GameObject* host = vuvad::GameObject::Create("GeoCheck");
        host->SetActive(false);
        if (vuvad::Component* check = adapter.create(*host)) geo_tool::ApplySettings(*check, *settings);
    }
    engine->DestroyAllNow(true);
    return 0;
}
