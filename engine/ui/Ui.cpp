/*
 * Registers the UI component types and gives the engine a single UI system, returning the existing
 * one on later calls.
 */
#include "engine/ui/Ui.h"
#include "registered/vuvad_ui.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCarousel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIInputSystem.h"

namespace vuvad {

void RegisterUiTypes() { vuvad::registered::vuvad_ui(); }

UIInputSystem& InstallUi(Engine& engine) {
    // Comes before the early return, so types are registered either way.
    RegisterUiTypes();
    if (auto* existing = engine.GetSystem<UIInputSystem>()) return *existing;
    return engine.AddSystem<UIInputSystem>();
}

}  // namespace vuvad
