#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace vuvad {

// Owns and steps every tween, after LateUpdate. One per engine (InstallTweens).
class TweenSystem final : public EngineSystem {
public:
    // What a tween moves: reads its start value once, then applies an eased fraction.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual void Capture() = 0;
        virtual void Apply(float eased) = 0;
    };

    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system of the running engine, or null.
    static TweenSystem* Current();

    void AfterLateUpdate(float dt) override;

    TweenHandle Create(Object& target, float duration, std::unique_ptr<Driver> driver);

    struct Data {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        bool live = false;
        Ref<Object> target;
        Ref<Object> link;
        bool hasLink = false;
        std::unique_ptr<Driver> driver;
        float duration = 0;
        float delayLeft = 0;
        float elapsed = 0;  // within the current pass
        int loops = 1;      // -1: endless
        int completedLoops = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = kDefaultEase;
        float overshoot = kDefaultOvershoot;
        std::optional<AnimationCurve> curve;
        bool unscaled = false;
        bool paused = false;
        bool started = false;
        bool finishing = false;  // inside Finish: a callback's Kill must not re-enter
        std::uint64_t firstStep = 0;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    // Null unless the handle names a live tween.
    Data* Find(const TweenHandle& handle);
    void Kill(Data& tween, bool complete);
    // Kills every live tween whose target passes `match`; returns how many.
    int KillWhere(const std::function<bool(ObjectHandle)>& match, bool complete);
    int ActiveCount() const;
    // Live tweens of one target.
    int CountOf(ObjectHandle target) const;

private:
    void Advance(Data& tween, float dt);
    void ApplyAt(Data& tween, float fraction, bool backwards);
    void Finish(Data& tween);
    void Retire(Data& tween);
    bool TargetAlive(const Data& tween) const;

    std::vector<std::unique_ptr<Data>> slots_;
    std::vector<std::uint32_t> free_;
    // Retired slots become reusable only after the next step, so a callback that is running can
    // never see its tween's storage replaced under it.
    std::vector<std::uint32_t> retired_;
    std::uint64_t stepIndex_ = 0;
};

}  // namespace vuvad
