/*
 * Fades a black image by running one routine at a time, each changing the alpha once per frame.
 * The public fades hand their routine to Begin, which activates the object and replaces the fade
 * in progress. Fading out ends by deactivating the object, while fading in leaves it up.
 */
#include "game/shell/ImageFader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace GameData::MyScripts {

namespace {
constexpr float kHideAfter = 1.0f;
}

void ImageFader::Awake() {
    instance_ = vuvad::Ref<ImageFader>(this);
    // The fade loops end only because fadeRate moves the alpha towards its limit, so code that
    // sets it later must keep it above 0.
    if (fadeRate <= 0.0f) {
        // A fade that never ends would leave the screen black for good.
        vuvad::Log::Warning("ImageFader '" + gameObject().name() + "': fadeRate must be above 0; using 1");
        fadeRate = 1.0f;
    }
}

void ImageFader::Start() { FadeOut(); }

void ImageFader::OnDestroy() {
    // Another fader may have registered itself since, and its entry must survive this one's end.
    if (instance_.get() == this) instance_.Reset();
}

bool ImageFader::shown() const { return gameObject().activeInHierarchy(); }

void ImageFader::SetAlpha(float a) {
    if (auto* image = img.get()) image->color = vuvad::Color(0.0f, 0.0f, 0.0f, a);
}

// One fade at a time: a new request takes over from the one under way.
void ImageFader::Begin(vuvad::Routine routine) {
    gameObject().SetActive(true);
    if (!gameObject().activeInHierarchy()) {
        vuvad::Log::Warning("ImageFader '" + gameObject().name() + "': its parent is hidden; no fade");
        return;
    }
    // An old fade-out left running would deactivate the object in the middle of the new fade.
    if (running_) StopRoutine(running_);
    running_ = StartRoutine(std::move(routine));
}

void ImageFader::FadeIn() { Begin(FadeInRoutine()); }
void ImageFader::FadeOut() { Begin(FadeOutRoutine()); }
void ImageFader::FadeInOut(float delay) { Begin(FadeInOutRoutine(delay)); }

// Each loop shows a value, then steps it by this frame's time; the first value past the end is
// never shown.
vuvad::Routine ImageFader::FadeInRoutine() {
    for (float a = 0.0f; a <= 1.0f; a += fadeRate * vuvad::Time::deltaTime()) {
        SetAlpha(a);
        co_await vuvad::NextFrame();
    }
}

vuvad::Routine ImageFader::FadeOutRoutine() {
    for (float a = 1.0f; a >= 0.0f; a -= fadeRate * vuvad::Time::deltaTime()) {
        SetAlpha(a);
        co_await vuvad::NextFrame();
    }
    co_await vuvad::WaitForSeconds(kHideAfter);
    gameObject().SetActive(false);
}

// With fadeRate 2 and delay 1 this takes about 0.5 s to black, 1 s held, 0.5 s back and 1 s until
// the object is hidden.
vuvad::Routine ImageFader::FadeInOutRoutine(float delay) {
    for (float a = 0.0f; a <= 1.0f; a += fadeRate * vuvad::Time::deltaTime()) {
        SetAlpha(a);
        co_await vuvad::NextFrame();
    }
    // The loop can stop short of full black: at rate 1 and 0.03 s frames it last shows 0.99, as
    // 1.02 ends it.
    SetAlpha(1.0f);
    co_await vuvad::WaitForSeconds(delay);
    SetAlpha(1.0f);
    co_await vuvad::NextFrame();
    for (float a = 1.0f; a >= 0.0f; a -= fadeRate * vuvad::Time::deltaTime()) {
        SetAlpha(a);
        co_await vuvad::NextFrame();
    }
    // Clears the faint remainder the loop can leave, which would otherwise stay visible until the
    // object is hidden.
    SetAlpha(0.0f);
    co_await vuvad::WaitForSeconds(kHideAfter);
    gameObject().SetActive(false);
}

void ImageFader::Describe(vuvad::TypeBuilder<ImageFader>& t) {
    t.Field("img", &ImageFader::img)
        .Field("fadeRate", &ImageFader::fadeRate)
        .Operation("FadeIn", &ImageFader::FadeIn)
        .Operation("FadeOut", &ImageFader::FadeOut)
        .Operation("FadeInOut", &ImageFader::FadeInOut);
}

}  // namespace GameData::MyScripts
