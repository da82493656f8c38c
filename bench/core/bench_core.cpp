// What one frame of the engine core costs: empty, and with many updating components.
#include <benchmark/benchmark.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

class Spinner : public vuvad::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

void EmptyFrame(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
}
BENCHMARK(EmptyFrame);

void FrameWithUpdatingComponents(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    for (int i = 0; i < state.range(0); ++i) vuvad::GameObject::Create("o")->AddComponent<Spinner>();
    engine.RunFrame(1.0f / 60.0f);  // runs the Starts
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithUpdatingComponents)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
