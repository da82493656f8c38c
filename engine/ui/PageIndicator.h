#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace vuvad {

class PageCarousel;

// A row of dots under a carousel, one per page, centred on this object; the current page's dot
// is larger and in activeColor. The dots are made at Start and follow the page the carousel is on.
class PageIndicator final : public Behaviour {
public:
    Ref<PageCarousel> carousel;
    SpriteRef dotSprite;
    float dotSize = 18.0f;
    float activeSize = 26.0f;
    float spacing = 16.0f;  // between the edges of neighbouring dots
    Color activeColor = Color::white();
    Color inactiveColor = Color(1.0f, 1.0f, 1.0f, 0.45f);

    int DotCount() const { return static_cast<int>(dots_.size()); }
    // The dot drawn for a page, or null outside the row.
    Image* Dot(int page) const;

    void Start() override;
    void LateUpdate() override;

    static void Describe(TypeBuilder<PageIndicator>& t);

private:
    void Show(int page);

    std::vector<Ref<Image>> dots_;
    int shown_ = -1;
};
VUVAD_TYPE(PageIndicator, "PageIndicator");

}  // namespace vuvad
