#include "engine/ui/Ui.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCarousel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIInputSystem.h"

namespace vuvad {

void RegisterUiTypes() {
    auto& registry = TypeRegistry::Instance();
    if (registry.Get<RectTransform>()) return;
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<RectMask2D>("RectMask2D");
    registry.Register<Graphic>("Graphic");  // before its subclasses, which inherit its fields
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Slider>("Slider");
    registry.Register<PageCarousel>("PageCarousel");
}

UIInputSystem& InstallUi(Engine& engine) {
    RegisterUiTypes();
    if (auto* existing = engine.GetSystem<UIInputSystem>()) return *existing;
    return engine.AddSystem<UIInputSystem>();
}

}  // namespace vuvad
