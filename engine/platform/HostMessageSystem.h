#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/HostTransport.h"

namespace vuvad {

// Hands queued host messages to the scene at the start of each frame, on the main thread.
class HostMessageSystem final : public EngineSystem {
public:
    void BeginFrame() override { Host::DeliverMessages(); }
};

inline void InstallHostMessages(Engine& engine) {
    if (!engine.GetSystem<HostMessageSystem>()) engine.AddSystem<HostMessageSystem>();
}

}  // namespace vuvad
