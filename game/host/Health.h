#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace game::host {

// The health-advisory and copyright screen: shown for 3 s on the channels that require it, skipped
// on the others; fixes the interface language for the channel and opens NextScene.
class Health : public vuvad::Behaviour {
public:
    static constexpr float kAdvisorySeconds = 3.0f;

    vuvad::Ref<vuvad::GameObject> health;  // the panel; children "Agency" and "RuanZhuHao" carry labels
    std::string NextScene;

    void Start() override;

    // Channels that go straight on.
    static bool SkipsAdvisory(const std::string& channel);

    static void Describe(vuvad::TypeBuilder<Health>& t);

private:
    vuvad::Routine ShowAdvisory(std::string agency, std::string number);
    void SetLabel(const std::string& childName, const std::string& text);
    void LoadNext();
};
VUVAD_TYPE(Health, "Health");

}  // namespace game::host
