// What the engine core costs as the world grows: a frame against idle and updating components, and
// the teardown of many roots in one frame. Each size prints a line; the fitted curve follows.

#include <benchmark/benchmark.h>

#include "ThreadClock.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Idle : public vuvad::Behaviour {
public:
    float value = 0;
};

class Spinner : public vuvad::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

template <class C>
void Populate(int count) {
    for (int i = 0; i < count; ++i) vuvad::GameObject::Create("o")->AddComponent<C>();
}

// Seconds per component and frame (printed with an SI prefix: "1.5n" is 1.5 ns).
void PerComponent(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["s/component"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EmptyFrame(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    for (auto _ : state) engine.RunFrame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// A frame of a world of `range(0)` objects whose components have no frame update.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    Populate<Idle>(static_cast<int>(state.range(0)));
    engine.RunFrame(kFrame);  // runs the Starts
    for (auto _ : state) engine.RunFrame(kFrame);
    PerComponent(state);
}
BENCHMARK(BM_FrameWithIdleComponents)->RangeMultiplier(2)->Range(1 << 10, 1 << 15)->Complexity();

// The same with every component updating.
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    Populate<Spinner>(static_cast<int>(state.range(0)));
    engine.RunFrame(kFrame);
    for (auto _ : state) engine.RunFrame(kFrame);
    PerComponent(state);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->RangeMultiplier(2)->Range(1 << 10, 1 << 15)->Complexity();

// Destroying `range(0)` roots (each with a child, both with a component) in one frame; only that
// frame is timed, in CPU time.
void BM_TeardownOfRoots(benchmark::State& state) {
    vuvad::RegisterCoreTypes();
    vuvad::Engine engine;
    const int roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<vuvad::GameObject*> made;
        for (int i = 0; i < roots; ++i) {
            vuvad::GameObject* root = vuvad::GameObject::Create("root");
            root->AddComponent<Idle>();
            vuvad::GameObject::Create("child", &root->transform())->AddComponent<Spinner>();
            made.push_back(root);
        }
        engine.RunFrame(kFrame);
        const double start = bench::ThreadSeconds();
        for (vuvad::GameObject* root : made) vuvad::Destroy(root);
        engine.RunFrame(kFrame);
        state.SetIterationTime(bench::ThreadSeconds() - start);
    }
    state.SetComplexityN(roots);
}
BENCHMARK(BM_TeardownOfRoots)
    ->RangeMultiplier(2)
    ->Range(500, 8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
