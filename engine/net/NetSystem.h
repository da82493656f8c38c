#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"

namespace vuvad {

// Polls the default HTTP client once at the start of every frame, on the main thread.
class NetSystem final : public EngineSystem {
public:
    void BeginFrame() override { HttpClient::Default().Poll(); }
};

inline void InstallNet(Engine& engine) {
    if (!engine.GetSystem<NetSystem>()) engine.AddSystem<NetSystem>();
}

// `co_await Await(request)` inside a routine: resumes on the first frame the request is done. The
// captured handle keeps the request alive; a stopped routine drops it, which aborts the transfer.
inline WaitUntil Await(HttpRequest request) {
    return WaitUntil([request] { return request.IsDone(); });
}

}  // namespace vuvad
