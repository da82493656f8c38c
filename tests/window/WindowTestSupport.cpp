#include "tests/window/WindowTestSupport.h"

#include <stb_image.h>

namespace vuvad::test {

Picture LoadPng(const std::string& path) {
    Picture p;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return Picture{};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

namespace {
const bool kHeadless = (UseHeadlessDevices(), true);
}

}  // namespace vuvad::test
