#pragma once
#include <memory>
#include <string>

#include "engine/core/TypeRegistry.h"

namespace vuvad {

// Numbered as the game's data numbers them (Average 0, Multiply 1, Minimum 2, Maximum 3). When two
// materials disagree the stronger mode wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average, Multiply, Minimum, Maximum };

}  // namespace vuvad

VUVAD_ENUM_NAMES(vuvad::PhysicMaterialCombine, "Average", "Multiply", "Minimum", "Maximum");

namespace vuvad {

// Friction and bounce of a surface. Shared between colliders; changes reach contacts made after them.
// Loaded by name from assets/materials/physics/NAME.json or made in code.
struct PhysicMaterial {
    static constexpr const char* kAssetKind = "physics material";

    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

    static std::shared_ptr<PhysicMaterial> Load(const std::string& name, std::string* error = nullptr);
    // Reads a material file; null with *error saying where it went wrong.
    static std::shared_ptr<PhysicMaterial> FromJson(const Json& doc, const std::string& displayName,
                                                    std::string* error);

    static void Describe(TypeBuilder<PhysicMaterial>& t) {
        t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
            .Field("staticFriction", &PhysicMaterial::staticFriction)
            .Field("bounciness", &PhysicMaterial::bounciness)
            .Field("frictionCombine", &PhysicMaterial::frictionCombine)
            .Field("bounceCombine", &PhysicMaterial::bounceCombine);
    }
};

// The friction or bounce two surfaces give together.
float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

// Makes Resources load physics materials (assets/materials/physics/NAME.json).
void RegisterPhysicMaterialLoader();

}  // namespace vuvad
