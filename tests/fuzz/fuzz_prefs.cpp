// Arbitrary bytes as prefs.json: the store opens it without crashing, keeps what it can hold, and
// what it then saves always reads back whole (no error, nothing moved aside).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        vuvad::Log::SetStderrEnabled(false);
        auto d = std::filesystem::temp_directory_path() / ("vuvad-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const auto file = dir / "prefs.json";
    std::filesystem::remove(dir / "prefs.json.bad");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vuvad::Preferences::Open(file);
    vuvad::Preferences::SetInt("Coins", 1000);
    if (!vuvad::Preferences::Save()) __builtin_trap();
    vuvad::LogCapture logs;
    vuvad::Preferences::Open(file);
    if (logs.CountAt(vuvad::LogLevel::Error) != 0 || logs.CountAt(vuvad::LogLevel::Warning) != 0) __builtin_trap();
    if (vuvad::Preferences::GetInt("Coins") != 1000) __builtin_trap();
    vuvad::Preferences::Close();
    return 0;
}
