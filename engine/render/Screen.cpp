/*
 * Keeps one process-wide drawable size in two file-local integers, which start at the defaults and
 * change only through SetSize.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace vuvad {
namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int width, int height) {
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

}  // namespace vuvad
