/*
 * Holds the camera modes and two groups of tuning values, each with defaults and a Describe that
 * registers its fields by name. There is no camera logic here.
 */
#pragma once
#include "engine/core/TypeRegistry.h"

namespace GameData::MyScripts {

// The values are written out, so reordering the enumerators does not change the number each stands
// for.
enum class Mode { Fixed = 0, SmoothFollow = 1, TopView = 2 };

// Defaults for the smooth-follow camera; the damping values are separate for height, rotation and
// velocity.
struct CameraSmoothFollowSettings {
    float distance = 10.0f;
    float height = 5.0f;
    float viewHeightRatio = 0.5f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;

    static void Describe(vuvad::TypeBuilder<CameraSmoothFollowSettings>& t) {
        // A new field needs its own entry here, or it is not registered.
        t.Field("distance", &CameraSmoothFollowSettings::distance)
            .Field("height", &CameraSmoothFollowSettings::height)
            .Field("viewHeightRatio", &CameraSmoothFollowSettings::viewHeightRatio)
            .Field("heightDamping", &CameraSmoothFollowSettings::heightDamping)
            .Field("rotationDamping", &CameraSmoothFollowSettings::rotationDamping)
            .Field("followVelocity", &CameraSmoothFollowSettings::followVelocity)
            .Field("velocityDamping", &CameraSmoothFollowSettings::velocityDamping);
    }
};

// The default distance of 10 lies between its limits of 5 and 50; keep that so when changing any
// of the three.
struct CameraOrbitSettings {
    float distance = 10.0f;
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10.0f;
    // The struct only stores these limits and does not enforce them.
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float orbitDamping = 4.0f;
    float distanceDamping = 4.0f;

    static void Describe(vuvad::TypeBuilder<CameraOrbitSettings>& t) {
        t.Field("distance", &CameraOrbitSettings::distance)
            .Field("horizontalSpeed", &CameraOrbitSettings::horizontalSpeed)
            .Field("verticalSpeed", &CameraOrbitSettings::verticalSpeed)
            .Field("distanceSpeed", &CameraOrbitSettings::distanceSpeed)
            .Field("minVerticalAngle", &CameraOrbitSettings::minVerticalAngle)
            .Field("maxVerticalAngle", &CameraOrbitSettings::maxVerticalAngle)
            .Field("minDistance", &CameraOrbitSettings::minDistance)
            .Field("maxDistance", &CameraOrbitSettings::maxDistance)
            .Field("orbitDamping", &CameraOrbitSettings::orbitDamping)
            .Field("distanceDamping", &CameraOrbitSettings::distanceDamping);
    }
};

}  // namespace GameData::MyScripts

// The names follow the order of the enumerators, so a new mode needs its name in the matching
// place. It stands outside the namespace and therefore names the type in full.
VUVAD_ENUM_NAMES(GameData::MyScripts::Mode, "Fixed", "SmoothFollow", "TopView");
