/*
 * Sensors report trigger enter and exit by index, and the bay keeps one covered flag for each. A
 * known index passed to Trig sets its flag and then tests the whole set, so the sensor that
 * completes it raises the sound and `onParked` from inside its own trigger event. NonTrig only
 * clears a flag.
 */
#include "game/finales/Parking.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/merge/MergeEvents.h"

namespace GameData::MyScripts {

using namespace vuvad;

void Parking::Awake() {
    // A negative sensorCount gives no flags, so Known refuses every index. A list that is already
    // filled keeps its size and values.
    if (isTriggered.empty()) isTriggered.assign(static_cast<std::size_t>(std::max(sensorCount, 0)), false);
}

bool Parking::Known(int index) const {
    if (index >= 0 && index < static_cast<int>(isTriggered.size())) return true;
    Log::Warning("Parking on '" + gameObject().name() + "': no sensor " + std::to_string(index));
    return false;
}

void Parking::Trig(int index) {
    if (!Known(index)) return;
    isTriggered[static_cast<std::size_t>(index)] = true;
    // With two sensors, Trig(0) gives {true, false} and stops here; Trig(1) completes the set.
    if (IsVehicleParked()) OnParked();
}

void Parking::NonTrig(int index) {
    if (Known(index)) isTriggered[static_cast<std::size_t>(index)] = false;
}

bool Parking::IsVehicleParked() const {
    // std::all_of is true for an empty range, so the first test keeps a bay without sensors from
    // counting as parked.
    return !isTriggered.empty() && std::all_of(isTriggered.begin(), isTriggered.end(), [](bool b) { return b; });
}

void Parking::OnParked() {
    MergeEvents::SoundRequested.Raise(MergeEvents::Sound::Parking);
    onParked.Invoke();
}

void Parking::Describe(TypeBuilder<Parking>& t) {
    t.Field("sensorCount", &Parking::sensorCount)
        .Range(1, 16)
        .Field("onParked", &Parking::onParked)
        .Operation("Trig", &Parking::Trig)
        .Operation("NonTrig", &Parking::NonTrig)
        .Operation("OnParked", &Parking::OnParked);
}

void ParkingSensor::OnTriggerEnter(Collider& other) {
    if (parking && other.gameObject().CompareTag(tagToDetect)) parking->Trig(index);
}

void ParkingSensor::OnTriggerExit(Collider& other) {
    if (parking && other.gameObject().CompareTag(tagToDetect)) parking->NonTrig(index);
}

void ParkingSensor::Describe(TypeBuilder<ParkingSensor>& t) {
    t.Field("parking", &ParkingSensor::parking)
        .Field("index", &ParkingSensor::index)
        .Range(0, 15)
        .Field("tagToDetect", &ParkingSensor::tagToDetect);
}

}  // namespace GameData::MyScripts
