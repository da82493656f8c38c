/*
 * Passes scene names and a few timing calls to an initialiser object on the host side. All calls
 * share one ListenerState, which Init fills on first use; when the host returns no initialiser
 * object, they do nothing. UseOfPrefListner drives it: its first instance starts the reports and
 * repeats the handler call on timers.
 */
#include "game/host/PrefListner.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HostTransport.h"
#include "game/host/AppPreferences.h"

namespace Vollmark {

using vuvad::Host;
using vuvad::HostObject;

namespace {
struct ListenerState {
    bool initialised = false;
    HostObject activity;
    std::optional<HostObject> hostInitializer;
    bool hooked = false;
};

ListenerState& S() {
    static ListenerState s;
    return s;
}

ListenerState& Init() {
    ListenerState& s = S();
    if (s.initialised) return s;
    // Set before the host is asked, so a host that gives no initialiser is not asked again until
    // Reset.
    s.initialised = true;
    auto& t = Host::Transport();
    s.activity = t.CurrentActivity();
    auto v = t.CallStatic("com.vollmark.HostInitializer", "getInstance", {s.activity});
    if (auto* o = std::get_if<HostObject>(&v)) s.hostInitializer = *o;
    if (game::host::AppPreferences::GetInt("isSavedStatistis", 0) == 0) {
        game::host::AppPreferences::SetInt("isSavedStatistis", 1);
        game::host::AppPreferences::Save();
    }
    return s;
}

void Report(const std::string& sceneName) {
    ListenerState& s = S();
    if (!s.hostInitializer) return;  // no initialiser on this platform: nothing to tell
    Host::Transport().Call(*s.hostInitializer, "CurrentLoadedScene",
                           {s.activity, sceneName, std::string("-2"), std::string("-2")});
}
}  // namespace

void PrefListner::StartListening() {
    ListenerState& s = Init();
    if (!s.hostInitializer) return;
    auto& engine = vuvad::Engine::Instance();
    // The active scene was loaded before the hook existed, so it is reported by hand.
    Report(engine.scenes().GetActiveScene().name);
    // A repeated call reports the active scene again but adds no second listener.
    if (!s.hooked) {
        s.hooked = true;
        engine.sceneLoaded().Add([](const std::string& name, int) { Report(name); });
    }
}

void PrefListner::SetHandler() {
    ListenerState& s = Init();
    if (s.hostInitializer) Host::Transport().Call(*s.hostInitializer, "SetHandler", {s.activity});
}

void PrefListner::UpdateWaitTime(long long waitTime) {
    ListenerState& s = Init();
    if (s.hostInitializer) Host::Transport().Call(*s.hostInitializer, "updateWaitTime", {waitTime});
}

void PrefListner::ReadyToClose(long long delay) {
    ListenerState& s = Init();
    if (s.hostInitializer) Host::Transport().Call(*s.hostInitializer, "ReadyToClose", {s.activity, delay});
}

void PrefListner::CancelToClose() {
    ListenerState& s = Init();
    if (s.hostInitializer) Host::Transport().Call(*s.hostInitializer, "CancelToClose", {s.activity});
}

// The next call runs Init again and fetches the activity and the initialiser from the transport in
// use by then.
void PrefListner::Reset() { S() = ListenerState{}; }

void UseOfPrefListner::Awake() {
    // A run that passed through the splash already reports scene loads; a second starter would
    // report the same scene twice.
    static vuvad::Ref<UseOfPrefListner> first;
    if (!vuvad::KeepFirstPersistent(first, *this)) return;
    PrefListner::StartListening();
    PrefListner::SetHandler();
    // With the direct call above, the handler is set four times: at once and after one, two and
    // three seconds. The names given to Invoke are the ones registered in Describe, so rename both
    // together.
    Invoke("WaitTimerStep", 1.0f);
    Invoke("SetHandlerAgain", 2.0f);
    Invoke("SetHandlerAgain", 3.0f);
}

void UseOfPrefListner::WaitTimerStep() {
    PrefListner::UpdateWaitTime(2300);
    PrefListner::SetHandler();
}

void UseOfPrefListner::SetHandlerAgain() { PrefListner::SetHandler(); }

void UseOfPrefListner::Describe(vuvad::TypeBuilder<UseOfPrefListner>& t) {
    t.Operation("WaitTimerStep", &UseOfPrefListner::WaitTimerStep).Operation("SetHandlerAgain", &UseOfPrefListner::SetHandlerAgain);
}

}  // namespace Vollmark
