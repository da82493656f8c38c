/*
 * Decodes PNG screenshots and judges whether the ink in one forms an upright L. LoadPng keeps the
 * pixels top row first, and the check reads them through Picture's bottom-left coordinates.
 * Linking this in also sets the headless SDL variables during static initialisation.
 */
#include "tests/window/WindowTestSupport.h"

#include <stb_image.h>

namespace vuvad::test {

Picture LoadPng(const std::string& path) {
    Picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    // A fresh Picture, so that a failed load cannot return a size without pixels.
    if (!data) return Picture{};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

::testing::AssertionResult LooksLikeUprightL(const Picture& p, Rgb colour, Rect* box) {
    int x0 = p.width, x1 = -1, y0 = p.height, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y).DistanceTo(colour) <= 200) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // Without a match x1 - x0 is negative, so blank pictures end here too; ink must span at least
    // 6 by 11 pixels.
    if (x1 - x0 < 5 || y1 - y0 < 10) return ::testing::AssertionFailure() << "no letter drawn";
    const float w = static_cast<float>(x1 - x0 + 1), h = static_cast<float>(y1 - y0 + 1);
    const float left = static_cast<float>(x0), bottom = static_cast<float>(y0);
    if (box) *box = Rect(left, bottom, w, h);
    const int topLeft = p.CountNear(Rect(left, bottom + h * 2 / 3, w / 3, h / 3 + 1), colour, 150);
    // The looser 200 makes even faint ink here fail the letter. Ink at x 10 to 21 gives columns 18
    // to 22.
    const int topRight = p.CountNear(Rect(left + w * 2 / 3, bottom + h * 2 / 3, w / 3 + 1, h / 3 + 1), colour, 200);
    const int bottomRight = p.CountNear(Rect(left + w * 2 / 3, bottom, w / 3 + 1, h / 4), colour, 150);
    if (topLeft > 3 && topRight == 0 && bottomRight > 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ink top-left " << topLeft << ", top-right " << topRight << ", bottom-right "
                                         << bottomRight;
}

namespace {
const bool kHeadless = (UseHeadlessDevices(), true);
}

}  // namespace vuvad::test
