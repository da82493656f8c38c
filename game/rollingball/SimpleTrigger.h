#pragma once
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"

namespace RollingBall::MyScripts {

// A scripted zone: when an object with the tag enters, it runs its scene bindings, and by
// default switches itself off so that it fires once.
class SimpleTrigger : public vuvad::Behaviour {
public:
    std::string tagToDetect = "Ball";
    bool disableOnTriggering = true;
    vuvad::ActionList onTriggers;

    void OnTriggerEnter(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<SimpleTrigger>& t);
};
VUVAD_TYPE(SimpleTrigger, "RollingBall.SimpleTrigger");

// Marks a zone with the camera view it stands for; the view is switched by the zone's bindings.
class CameraViewTrigger : public vuvad::Behaviour {
public:
    int cameraViewToChange = 0;  // a CameraViews value
    static void Describe(vuvad::TypeBuilder<CameraViewTrigger>& t) {
        t.Field("cameraViewToChange", &CameraViewTrigger::cameraViewToChange);
    }
};
VUVAD_TYPE(CameraViewTrigger, "CameraViewTrigger");

// Marks the fail panel.
class LevelFailPanel : public vuvad::Behaviour {
public:
    static void Describe(vuvad::TypeBuilder<LevelFailPanel>&) {}
};
VUVAD_TYPE(LevelFailPanel, "LevelFailPanel");

}  // namespace RollingBall::MyScripts
