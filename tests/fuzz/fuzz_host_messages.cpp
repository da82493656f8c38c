// Arbitrary host messages (object NUL operation NUL argument) delivered to a scene with the host
// bridge and its reward receiver: only host-callable operations run, a reward is granted at most
// once per request, nothing crashes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HostTransport.h"
#include "game/host/Constant.h"
#include "game/setup/GameSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vuvad::Engine* engine = [] {
        vuvad::Log::SetStderrEnabled(false);
        auto* e = new vuvad::Engine();
        game::SetUpEngine(*e);
        return e;
    }();
    auto* bridge = vuvad::GameObject::Create("Bridge")->AddComponent<game::host::Constant>();
    auto* receiver = vuvad::GameObject::Create("RewardNode");
    receiver->AddComponent<game::host::RewardNode>();
    int grants = 0;
    bridge->rewardEvent.Add([&grants] { grants++; });

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        std::string parts[3];
        for (auto& part : parts) {
            const auto end = rest.find('\0');
            part = std::string(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        vuvad::Host::PostMessage(parts[0], parts[1], parts[2]);
    }
    engine->RunFrame(1.0f / 60.0f);
    if (grants > 1) __builtin_trap();
    engine->DestroyAllNow(true);
    return 0;
}
