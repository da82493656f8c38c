#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace vuvad {

enum class ParticleSimulationSpace { Local, World };

// A small CPU effect: particles leave the object's position inside a cone around its forward axis,
// fly straight (with optional gravity) and die after their lifetime; the front end draws each as a
// camera-facing quad. A cycle lasts `duration`: `burstCount` particles at its start, then
// `rateOverTime` per second; a looping system starts the next cycle, another stops emitting.
// Showing the object plays it when playOnAwake is set; hiding it stops and clears it. It draws
// from its own random stream, so effects never shift the game's random draws.
class ParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white();
    float rateOverTime = 10.0f;
    int burstCount = 0;
    int maxParticles = 1000;
    float gravityModifier = 0.0f;
    float shapeAngle = 25.0f;  // half-angle of the emission cone, degrees
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    std::shared_ptr<Material> material;
    int randomSeed = 0;  // 0: one derived from the object, stable from run to run

    // Starts a new cycle (a playing system restarts it); particles already alive stay.
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles_.clear(); }
    // Emits at once, whether playing or not.
    void Emit(int count);
    // True from Play until stopped, or (without loop) until the cycle ended and every particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Vector3 WorldPosition(const Particle& p) const;

    // One step of the effect; the render system calls it after the late updates.
    void Simulate(float deltaTime);

    static void Describe(TypeBuilder<ParticleSystem>& t);

protected:
    void OnEffectiveEnabledChanged(bool enabled) override;

private:
    void EmitOne();
    Random& rng();

    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
};
VUVAD_TYPE(ParticleSystem, "ParticleSystem");

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::ParticleSimulationSpace, "Local", "World");
