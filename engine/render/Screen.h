#pragma once

namespace vuvad {

// The size of the drawable area in pixels. The window front end sets it; headless runs keep the
// default, so projections give the same numbers with or without a window.
class Screen {
public:
    static int width();
    static int height();
    // Sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
};

}  // namespace vuvad
