/*
 * Connects object events and UI requests to lists of configured actions and to the scene's shared
 * fader. Showing or hiding the object runs one list each, while the fade calls go to the
 * ImageFader instance, looked up anew every time. Both sides meet in the delayed ShowFadeMenu: it
 * starts the fade and schedules InvokeEvent, which runs fadeEvent behind the isCalled latch.
 */
#include "game/shell/SceneEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/shell/ImageFader.h"

namespace GameData::MyScripts {

namespace {
ImageFader* Fader(const char* what) {
    ImageFader* f = ImageFader::Instance();
    if (!f) vuvad::Log::Warning(std::string("SceneEventTrigger.") + what + ": no ImageFader in the scene");
    return f;
}
}  // namespace

void SceneEventTrigger::OnEnable() { onEnableEvent.Invoke(); }
void SceneEventTrigger::OnDisable() { onDisableEvent.Invoke(); }
void SceneEventTrigger::InvokeCustomEvent() { customEvent.Invoke(); }

void SceneEventTrigger::FadeIn() {
    if (auto* f = Fader("FadeIn")) f->FadeIn();
}

void SceneEventTrigger::FadeOut() {
    // A fader that is not shown has nothing to fade out, so the request is dropped without a log
    // line.
    if (auto* f = Fader("FadeOut"); f && f->shown()) f->FadeOut();
}

void SceneEventTrigger::ShowFadeMenu() {
    if (auto* f = Fader("ShowFadeMenu")) f->FadeInOut(1.0f);
}

void SceneEventTrigger::ShowFadeMenu(float delay) {
    if (auto* f = Fader("ShowFadeMenu")) f->FadeInOut(delay);
    // Scheduled even when no fader was found, so the configured actions do not depend on the fade.
    Invoke(&SceneEventTrigger::InvokeEvent, delay);
}

void SceneEventTrigger::InvokeEvent() {
    if (isCalled) return;
    // Set before the actions run, so an action that calls InvokeEvent again returns at once
    // instead of recursing.
    isCalled = true;
    fadeEvent.Invoke();
}

void SceneEventTrigger::Describe(vuvad::TypeBuilder<SceneEventTrigger>& t) {
    using S = SceneEventTrigger;
    t.Field("onEnableEvent", &S::onEnableEvent)
        .Field("onDisableEvent", &S::onDisableEvent)
        .Field("customEvent", &S::customEvent)
        .Field("fadeEvent", &S::fadeEvent)
        .Field("isCalled", &S::isCalled)
        .Field("_coinsText", &S::_coinsText)
        .Operation("InvokeCustomEvent", &S::InvokeCustomEvent)
        .Operation("FadeIn", &S::FadeIn)
        .Operation("FadeOut", &S::FadeOut)
        .Operation("ShowFadeMenu", static_cast<void (S::*)()>(&S::ShowFadeMenu))
        .Operation("ShowFadeMenu", static_cast<void (S::*)(float)>(&S::ShowFadeMenu))
        .Operation("InvokeEvent", &S::InvokeEvent);
}

}  // namespace GameData::MyScripts
