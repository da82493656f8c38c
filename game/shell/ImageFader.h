#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace vuvad {
class Image;
}

namespace GameData::MyScripts {

// A full-screen black image that fades in, out, or in, holds and out, one frame at a time.
class ImageFader : public vuvad::Behaviour {
public:
    static ImageFader* Instance() { return instance_.get(); }

    vuvad::Ref<vuvad::Image> img;
    float fadeRate = 1.0f;  // alpha per second

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void FadeIn();
    void FadeOut();
    void FadeInOut(float delay);
    bool shown() const;

    static void Describe(vuvad::TypeBuilder<ImageFader>& t);

private:
    void Begin(vuvad::Routine routine);
    void SetAlpha(float a);
    vuvad::Routine FadeInRoutine();
    vuvad::Routine FadeOutRoutine();
    vuvad::Routine FadeInOutRoutine(float delay);

    vuvad::RoutineHandle running_;
    static inline vuvad::Ref<ImageFader> instance_;
};
VUVAD_TYPE(ImageFader, "ImageFader");

}  // namespace GameData::MyScripts
