/*
 * Gives the physics tests a common base: an engine with physics installed, a fixed step of known
 * length, helpers that build simple scenes, and a component that records contact callbacks. A test
 * derives from PhysicsFixture, creates objects with Sphere() and Box(), advances time with Steps()
 * and then reads transforms or a ContactLog. Each fixture puts the shared physics settings back to
 * known values, so tests do not depend on their order.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

namespace vuvad::test {

constexpr float kStep = 0.02f;

// Writes every contact callback it receives as "Kind:other", where other is the name of the other
// side's object (the other collider's object for triggers, Collision::gameObject() for contacts).
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<Collision> enters;  // copies of the OnCollisionEnter arguments

    void OnTriggerEnter(Collider& other) override { events.push_back("TriggerEnter:" + other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { events.push_back("TriggerStay:" + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("TriggerExit:" + other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("CollisionEnter:" + Name(c));
        enters.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { events.push_back("CollisionStay:" + Name(c)); }
    void OnCollisionExit(const Collision& c) override { events.push_back("CollisionExit:" + Name(c)); }

    // Matches the whole "Kind:name" text, so "TriggerEnter:Walker" does not count an object called
    // Walker2.
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Events without the stays, in order.
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.find("Stay:") == std::string::npos) out.push_back(e);
        return out;
    }

private:
    // A contact may have no object on its other side; the placeholder avoids reading a name
    // through null.
    static std::string Name(const Collision& c) { return c.gameObject() ? c.gameObject()->name() : "<none>"; }
};

struct PhysicsFixture : EngineFixture {
    PhysicsSystem& physics;

    // EngineFixture is the base, so engine already exists when physics is installed into it. The
    // static settings outlive a fixture: a test that turns trigger hits off, for instance, leaves
    // them off until the next constructor runs.
    PhysicsFixture() : physics(InstallPhysics(engine)) {
        engine.settings().fixedDeltaTime = kStep;
        Physics::SetGravity(Vector3(0, -9.81f, 0));
        Physics::SetQueriesHitTriggers(true);
        Physics::ResetLayerCollisionMatrix();
        LayerMask::ResetLayerNames();
    }

    // Frames of exactly one fixed step each.
    void Steps(int n) {
        // The frame time equals fixedDeltaTime, so n steps simulate n * 0.02 s; Steps(50) is one
        // second.
        for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
    }

    static GameObject* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, bool body = true) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        if (body) o->AddComponent<Rigidbody>();
        return o;
    }

    // Adds no Rigidbody, so the box stays put as scenery until the caller adds one.
    static GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return o;
    }

    // A body that floats: no gravity, so only what a test applies moves it.
    static Rigidbody* Floating(GameObject* o) {
        // The object must already have a Rigidbody, as Sphere() gives it by default; the result is
        // used without a null check.
        auto* rb = o->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0;
        return rb;
    }
};

}  // namespace vuvad::test
