#pragma once
#include <string>
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/common/Names.h"

namespace GameData::MyScripts {

// A parking bay of several sensors: the vehicle is parked when every sensor is covered at once.
class Parking : public vuvad::Behaviour {
public:
    int sensorCount = 2;
    std::vector<bool> isTriggered;  // one per sensor
    vuvad::ActionList onParked;

    void Awake() override;

    void Trig(int index);
    void NonTrig(int index);
    bool IsVehicleParked() const;
    // The parking sound, then `onParked`.
    void OnParked();

    static void Describe(vuvad::TypeBuilder<Parking>& t);

private:
    bool Known(int index) const;
};
VUVAD_TYPE(Parking, "Parking");

// One sensor of a parking bay: covered while an object tagged `tagToDetect` is inside its trigger.
class ParkingSensor : public vuvad::Behaviour {
public:
    vuvad::Ref<Parking> parking;
    int index = 0;
    std::string tagToDetect = Tags::Vehicle;

    void OnTriggerEnter(vuvad::Collider& other) override;
    void OnTriggerExit(vuvad::Collider& other) override;

    static void Describe(vuvad::TypeBuilder<ParkingSensor>& t);
};
VUVAD_TYPE(ParkingSensor, "ParkingSensor");

}  // namespace GameData::MyScripts
