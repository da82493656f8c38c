/*
 * Emits, ages and moves particles on the CPU. Play arms a cycle; each Simulate then ages and moves
 * the live particles before it emits new ones through Emit, which enforces the cap and has EmitOne
 * build each particle. When a cycle ends without looping, emitting_ drops at once, while playing_
 * holds until the last particle has died.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"

namespace vuvad {

void ParticleSystem::OnEffectiveEnabledChanged(bool enabled) {
    EnabledList<ParticleSystem>::Track(*this, enabled);
    if (enabled) {
        if (playOnAwake) Play();
    } else {
        // Stop leaves live particles in the list, so without Clear they would still be there when
        // the object is shown again.
        Stop();
        Clear();
    }
}

// Seeds on first use, so a randomSeed set before the first particle counts and a later change has
// no effect.
Random& ParticleSystem::rng() {
    if (!seeded_) {
        seeded_ = true;
        // The handle index follows creation order, which is the same on every run of the same input.
        random_.Reset(randomSeed != 0 ? randomSeed : static_cast<int>(handle().index * 2654435761u));
    }
    return random_;
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    burstDue_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
}

// Simulate ages particles whether or not playing_ is set, which lets the live ones finish after
// this.
void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
    burstDue_ = false;
}

void ParticleSystem::EmitOne() {
    Random& r = rng();
    // Uniform over the cone's cap, not bunched at its axis.
    const float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad);
    // Equal steps of the cosine cover equal areas of a sphere. For 25 degrees it is drawn between
    // about 0.906 and 1.
    const float cosTheta = r.NextFloat(cosMax, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = r.NextFloat(0.0f, 2.0f * kPi);
    const Vector3 direction(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p{};
    p.color = startColor;
    p.size = startSize;
    p.lifetime = startLifetime;
    // World particles take the object's position and rotation at birth and no longer follow it;
    // local ones go through the transform in WorldPosition.
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().position();
        p.velocity = transform().rotation() * direction * startSpeed;
    } else {
        p.velocity = direction * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // Clamped because maxParticles may have been lowered below the live count.
    const int room = std::max(0, maxParticles - particleCount());
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

// A zero deltaTime moves nothing, but a burst that is due still goes out.
void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime > 0.0f) {
        Vector3 gravity(0.0f, -9.81f * gravityModifier * deltaTime, 0.0f);
        if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
        std::erase_if(particles_, [&](Particle& p) {
            p.age += deltaTime;
            if (p.age >= p.lifetime) return true;
            p.velocity += gravity;
            p.position += p.velocity * deltaTime;
            return false;
        });
    }
    if (playing_ && emitting_) {
        if (burstDue_) {
            burstDue_ = false;
            Emit(burstCount);
        }
        cycleTime_ += deltaTime;
        emitCarry_ += rateOverTime * deltaTime;
        // Carries the fraction between steps: at 10 per second and 0.016 s steps, the seventh step
        // reaches 1.12, emits one and keeps 0.12. Particles refused by the cap are not owed later.
        const int due = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(due);
        Emit(due);
        if (cycleTime_ >= duration) {
            if (loop && duration > 0.0f) {
                // Keeps the overshoot, so 5.02 of a 5 second cycle resumes at 0.02. The new burst
                // waits for the next step, and a step spanning several cycles yields just one.
                cycleTime_ = std::fmod(cycleTime_, duration);
                burstDue_ = true;
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("material", &ParticleSystem::material)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear);
}

}  // namespace vuvad
