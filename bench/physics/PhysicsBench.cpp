// A merge-mode-sized world stepped 3000 times: our whole fixed step (sync, forces, Bullet's step,
// write-back, contact diffing and dispatch to components) against Bullet's stepSimulation alone on
// the same world. Prints both and their ratio; the goal is at most 1.15.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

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

struct Course {
    Rigidbody* player = nullptr;
};

// 60 floor tiles and 40 walls along a 600-unit course, 40 zones, 200 free balls, one player with a
// magnet trigger.
Course BuildCourse() {
    Course c;
    for (int i = 0; i < 60; ++i) StaticBox({0, -0.5f, 5.0f + 10.0f * static_cast<float>(i)}, {20, 1, 10});
    for (int i = 0; i < 20; ++i)
        for (float side : {-10.5f, 10.5f}) StaticBox({side, 1, 15.0f + 30.0f * static_cast<float>(i)}, {1, 3, 30});
    for (int i = 0; i < 40; ++i) StaticBox({0, 1, 12.0f + 15.0f * static_cast<float>(i)}, {18, 2, 1}, true);
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    for (int i = 0; i < 200; ++i) Ball({next() * 16 - 8, 0.5f, 10 + next() * 560}, 0.5f);
    c.player = Ball({0, 0.5f, 1}, 0.5f);
    GameObject* magnet = GameObject::Create("Magnet", &c.player->transform());
    auto* reach = magnet->AddComponent<SphereCollider>();
    reach->radius = 3;
    reach->SetTrigger(true);
    magnet->AddComponent<Listener>();
    return c;
}

// The player runs forward and weaves, as the touch-pad controller drives it.
Vector3 PlayerVelocity(int step, float vy) {
    return Vector3(4.0f * std::sin(static_cast<float>(step) * 0.02f), vy, 8.0f);
}

enum class Mode { Ours, BulletAlone };

struct RunResult {
    double seconds = 0;
    std::size_t pairs = 0;
    int awake = 0;
};

// Builds the course in a fresh engine and steps it; only the steps are timed.
RunResult Run(Mode mode) {
    RunResult result;
    RegisterCoreTypes();
    Engine engine;
    PhysicsSystem& physics = InstallPhysics(engine);
    Course course = BuildCourse();
    physics.SyncWorld();
    btDiscreteDynamicsWorld& world = physics.world();
    btRigidBody& player = *course.player->state().body;
    if (mode == Mode::BulletAlone) {
        // Bullet integrates gravity and damping itself here, as near to our drag as its formula goes;
        // our step does both before handing over.
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            auto* rb = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
            if (!rb || rb->isStaticOrKinematicObject()) continue;
            auto* body = static_cast<physics_detail::Proxy*>(rb->getUserPointer())->body;
            auto damping = [](float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * kDt), 1.0f / kDt); };
            rb->setGravity(btVector3(0, -9.81f, 0));
            rb->setDamping(damping(body->drag), damping(body->angularDrag));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    if (mode == Mode::Ours) {
        for (int i = 0; i < kSteps; ++i) {
            course.player->SetVelocity(PlayerVelocity(i, course.player->velocity().y));
            physics.FixedStep(kDt);
        }
    } else {
        for (int i = 0; i < kSteps; ++i) {
            player.setLinearVelocity(physics_detail::ToBt(PlayerVelocity(i, player.getLinearVelocity().y())));
            player.activate(true);
            world.stepSimulation(kDt, 0, kDt);
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.pairs = physics.pairCount();
    for (Rigidbody* b : FindObjectsOfType<Rigidbody>()) result.awake += !b->IsSleeping();
    return result;
}

void Benchmark(benchmark::State& state, Mode mode) {
    for (auto _ : state) {
        RunResult r = Run(mode);
        state.SetIterationTime(r.seconds);
        state.counters["awake"] = r.awake;
        if (mode == Mode::Ours) state.counters["pairs"] = static_cast<double>(r.pairs);
    }
}

BENCHMARK_CAPTURE(Benchmark, ours, Mode::Ours)
    ->Name("FixedStep/ours/3000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Benchmark, bulletOnly, Mode::BulletAlone)
    ->Name("FixedStep/bulletOnly/3000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio from runs taken in turns, so that a busy machine slows both alike; best of each.
    double ours = 1e9, alone = 1e9;
    RunResult lastOurs, lastAlone;
    for (int round = 0; round < 7; ++round) {
        lastOurs = Run(Mode::Ours);
        lastAlone = Run(Mode::BulletAlone);
        ours = std::min(ours, lastOurs.seconds);
        alone = std::min(alone, lastAlone.seconds);
    }
    std::printf("\n3000 steps, best of 7 runs taken in turns: ours %.1f ms, Bullet alone %.1f ms, ratio %.3f "
                "(goal <= 1.15); bodies awake at the end: %d and %d\n",
                ours * 1e3, alone * 1e3, ours / alone, lastOurs.awake, lastAlone.awake);
    return 0;
}
