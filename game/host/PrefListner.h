#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Vollmark {

// Reports every loaded scene to the host's initialiser.
class PrefListner {
public:
    static inline std::string appId = "1";
    static void StartListening();
    static void SetHandler();
    static void UpdateWaitTime(long long waitTime);
    static void ReadyToClose(long long delay);
    static void CancelToClose();
    // Forgets the host objects and the scene hook (tests, a new transport).
    static void Reset();
};

// Starts the scene reporter once and keeps the host's handler fresh for the first seconds.
class UseOfPrefListner : public vuvad::Behaviour {
public:
    void Awake() override;
    void WaitTimerStep();
    void SetHandlerAgain();
    static void Describe(vuvad::TypeBuilder<UseOfPrefListner>& t);
};
VUVAD_TYPE(UseOfPrefListner, "UseOfPrefListner");

}  // namespace Vollmark
