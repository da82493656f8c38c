// A merge-mode-sized world stepped 3000 times: our whole fixed step (sync, forces, Bullet's step,
// write-back, contact diffing and dispatch to components) against Bullet on the same world with
// only the velocity rules our step applies before handing over (gravity, drag, the spin limit) and
// the player's magnet carried along, so that both simulate the same thing. The curve steps 1 to 8 courses side by side; the closing line
// gives the median ratio of 7 runs taken in turns (in CPU time) and checks that both worlds end
// alike. Last, the cost of destroying 20 bodies among more and more static colliders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ThreadClock.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace vuvad;

namespace {

constexpr int kSteps = 3000;
constexpr float kDt = 0.02f;

// Counts what it hears, as the game's ball, magnet and zone handlers would react.
class Listener : public Behaviour {
public:
    int heard = 0;
    void OnCollisionEnter(const Collision& c) override { heard += c.contactCount(); }
    void OnCollisionStay(const Collision& c) override { heard += c.contactCount() > 0; }
    void OnCollisionExit(const Collision&) override { ++heard; }
    void OnTriggerEnter(Collider&) override { ++heard; }
    void OnTriggerStay(Collider&) override { ++heard; }
    void OnTriggerExit(Collider&) override { ++heard; }
};

GameObject* StaticBox(Vector3 at, Vector3 size, bool trigger = false) {
    GameObject* o = GameObject::Create(trigger ? "Zone" : "Block");
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->SetTrigger(trigger);
    if (trigger) o->AddComponent<Listener>();
    return o;
}

// The prefab's shape: body on the root, collider on a child.
Rigidbody* Ball(Vector3 at, float radius) {
    GameObject* root = GameObject::Create("Ball");
    root->transform().SetPosition(at);
    auto* rb = root->AddComponent<Rigidbody>();
    GameObject* shell = GameObject::Create("Collider", &root->transform());
    shell->AddComponent<SphereCollider>()->radius = radius;
    root->AddComponent<Listener>();
    return rb;
}

struct Player {
    Rigidbody* body;
    Collider* magnet;  // a trigger riding the body
};

// Per course: 60 floor tiles and 40 walls along 600 units, 40 zones, 200 free balls, one player
// with a magnet trigger. Courses lie side by side, 40 units apart.
std::vector<Player> BuildCourses(int courses) {
    std::vector<Player> players;
    for (int k = 0; k < courses; ++k) {
        const float x = 40.0f * static_cast<float>(k);
        for (int i = 0; i < 60; ++i) StaticBox({x, -0.5f, 5.0f + 10.0f * static_cast<float>(i)}, {20, 1, 10});
        for (int i = 0; i < 20; ++i)
            for (float side : {-10.5f, 10.5f})
                StaticBox({x + side, 1, 15.0f + 30.0f * static_cast<float>(i)}, {1, 3, 30});
        for (int i = 0; i < 40; ++i) StaticBox({x, 1, 12.0f + 15.0f * static_cast<float>(i)}, {18, 2, 1}, true);
        std::uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
        };
        for (int i = 0; i < 200; ++i) Ball({x + next() * 16 - 8, 0.5f, 10 + next() * 560}, 0.5f);
        Rigidbody* player = Ball({x, 0.5f, 1}, 0.5f);
        GameObject* magnet = GameObject::Create("Magnet", &player->transform());
        auto* reach = magnet->AddComponent<SphereCollider>();
        reach->radius = 3;
        reach->SetTrigger(true);
        magnet->AddComponent<Listener>();
        players.push_back({player, reach});
    }
    return players;
}

// The player runs forward and weaves, as the touch-pad controller drives it.
Vector3 PlayerVelocity(int step, float vy) {
    return Vector3(4.0f * std::sin(static_cast<float>(step) * 0.02f), vy, 8.0f);
}

enum class Mode { Ours, BulletAlone };

struct RunResult {
    double seconds = 0;      // CPU time of the steps
    double wallSeconds = 0;
    std::size_t pairs = 0;
    int awake = 0;
};

// What our step does to a moving dynamic body's velocities before Bullet steps, and nothing else.
struct PlainBody {
    btRigidBody* rb;
    float drag, angularDrag, maxAngularVelocity;
    bool gravity;
};

void ApplyVelocityRules(const std::vector<PlainBody>& bodies) {
    const Vector3 g(0.0f, -9.81f, 0.0f);
    for (const PlainBody& b : bodies) {
        if (!b.rb->isActive()) continue;
        Vector3 v = physics_detail::FromBt(b.rb->getLinearVelocity());
        Vector3 w = physics_detail::FromBt(b.rb->getAngularVelocity());
        if (b.gravity) v += g * kDt;
        v = v / (1.0f + b.drag * kDt);
        w = w / (1.0f + b.angularDrag * kDt);
        if (w.sqrMagnitude() > b.maxAngularVelocity * b.maxAngularVelocity) w = w.normalized() * b.maxAngularVelocity;
        b.rb->setLinearVelocity(physics_detail::ToBt(v));
        b.rb->setAngularVelocity(physics_detail::ToBt(w));
    }
}

// Builds the courses in a fresh engine and steps them; only the steps are timed.
RunResult Run(Mode mode, int courses) {
    RunResult result;
    RegisterCoreTypes();
    Engine engine;
    PhysicsSystem& physics = InstallPhysics(engine);
    std::vector<Player> players = BuildCourses(courses);
    physics.SyncWorld();
    btDiscreteDynamicsWorld& world = physics.world();
    std::vector<PlainBody> plain;
    for (Rigidbody* b : FindObjectsOfType<Rigidbody>())
        plain.push_back({b->state().rb, b->drag, b->angularDrag, b->maxAngularVelocity, b->useGravity});
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::ThreadSeconds();
    if (mode == Mode::Ours) {
        for (int i = 0; i < kSteps; ++i) {
            for (const Player& p : players) p.body->SetVelocity(PlayerVelocity(i, p.body->velocity().y));
            physics.FixedStep(kDt);
        }
    } else {
        for (int i = 0; i < kSteps; ++i) {
            for (const Player& p : players) {
                btRigidBody& rb = *p.body->state().rb;
                rb.setLinearVelocity(physics_detail::ToBt(PlayerVelocity(i, rb.getLinearVelocity().y())));
                rb.activate(true);
                // The magnet goes where the player went, as any game must move it.
                btCollisionObject& magnet = *p.magnet->state().object;
                magnet.setWorldTransform(rb.getWorldTransform());
                magnet.setInterpolationWorldTransform(rb.getWorldTransform());
                world.updateSingleAabb(&magnet);
            }
            ApplyVelocityRules(plain);
            world.stepSimulation(kDt, 0, kDt);
        }
    }
    result.seconds = bench::ThreadSeconds() - cpuStart;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.pairs = physics.pairCount();
    for (Rigidbody* b : FindObjectsOfType<Rigidbody>()) result.awake += !b->IsSleeping();
    return result;
}

void Benchmark(benchmark::State& state, Mode mode) {
    const int courses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RunResult r = Run(mode, courses);
        state.SetIterationTime(r.seconds);
        state.counters["awake"] = r.awake;
        state.counters["us/step"] = r.seconds * 1e6 / kSteps;
        if (mode == Mode::Ours) state.counters["pairs"] = static_cast<double>(r.pairs);
    }
}

BENCHMARK_CAPTURE(Benchmark, ours, Mode::Ours)
    ->Name("FixedStep/ours/courses")->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Benchmark, bulletOnly, Mode::BulletAlone)
    ->Name("FixedStep/bulletOnly/courses")->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Destroying a few bodies in a big static world: what physics does for it (the bodies' and their
// colliders' removal during the frame, then the next sync) follows the bodies destroyed, not the
// colliders that exist. The frame's time also holds the engine's own sweep of destroyed objects.
void DestroyBodies(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    constexpr int kBodies = 20;
    double syncSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RegisterCoreTypes();
        auto engine = std::make_unique<Engine>();
        PhysicsSystem& physics = InstallPhysics(*engine);
        for (int i = 0; i < statics; ++i)
            StaticBox({static_cast<float>(i % 200) * 2.0f, -0.5f, static_cast<float>(i / 200) * 2.0f}, {1, 1, 1});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < kBodies; ++i) bodies.push_back(Ball({static_cast<float>(i) * 2.0f, 0.5f, 0}, 0.5f));
        physics.SyncWorld();
        physics.SyncWorld();  // a new collider is looked at in full twice: once placed, once settled
        state.ResumeTiming();
        for (Rigidbody* b : bodies) Destroy(b->gameObject());
        engine->RunFrame(0.0f);  // the end of the frame destroys them
        const auto syncStart = std::chrono::steady_clock::now();
        physics.SyncWorld();  // as the next step begins
        syncSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - syncStart).count();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["syncUs"] = syncSeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(DestroyBodies)->Name("Destroy20Bodies/staticColliders")->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)
    ->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // --rounds=N: fewer closing rounds, for a profile of one.
    int rounds = 7;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs taken in turns, so that a busy machine slows both alike; the ratio of each pair.
    std::vector<double> ratios;
    RunResult ours, alone;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
        ours = Run(Mode::Ours, 1);
        alone = Run(Mode::BulletAlone, 1);
        ratios.push_back(ours.seconds / alone.seconds);
        same = same && ours.awake == alone.awake;
        std::printf("run %d: ours %.1f ms, Bullet alone %.1f ms (CPU; wall %.1f and %.1f), ratio %.3f, awake %d and %d\n",
                    round + 1, ours.seconds * 1e3, alone.seconds * 1e3, ours.wallSeconds * 1e3, alone.wallSeconds * 1e3,
                    ratios.back(), ours.awake, alone.awake);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("\n%d steps of one course, %d runs: median ratio %.3f (goal <= 1.10), worst %.3f; "
                "bodies awake at the end %s (%d and %d)\n",
                kSteps, rounds, ratios[rounds / 2], ratios.back(), same ? "match" : "DIFFER", ours.awake,
                alone.awake);
    return same ? 0 : 1;
}
