/*
 * Declares the age question component, with the scene references it drives and the preference key
 * that keeps it from asking twice.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vuvad {
// A forward declaration is enough for the reference below; the source file includes the full type.
class Animator;
}

namespace game::rewards {

// The age question, asked once per installation: it holds the splash animation until confirmed.
class NeutralAgeScreenPanel : public vuvad::Behaviour {
public:
    // Preference key of the stored confirmation. Renaming it would leave existing answers unread.
    static constexpr const char* HasAskedForAgeString = "HasAskedForAge";
    static constexpr const char* PrivacyPolicyLink = "https://vuvadazav.example/privacy";
    static constexpr const char* TermsLink = "https://vuvadazav.example/terms";
    // Seconds the splash plays before the question is considered.
    static constexpr float kAskAfter = 1.0f;

    vuvad::Ref<vuvad::GameObject> agePanel;
    // May be unset; pausing and resuming are then skipped.
    vuvad::Ref<vuvad::Animator> animatorOfSplash;

    void Start() override;
    void HidePanel();
    void GotoPolicySection();
    void GotoTermsSection();

    static void Describe(vuvad::TypeBuilder<NeutralAgeScreenPanel>& t);

private:
    vuvad::Routine AskOnce();
    void SetSplashRunning(bool running);
};
VUVAD_TYPE(NeutralAgeScreenPanel, "NeutralAgeScreenPanel");

}  // namespace game::rewards
