/*
 * Finds clips by name and decodes WAV data into the single mixing format. The registered loader
 * maps a name to a path and looks in a cache shared by the whole process; on a miss the file is
 * read into memory and SDL parses and converts it. A load that fails yields a null pointer, plus a
 * message if the caller passed an error string.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include <SDL.h>

#include "engine/core/Resources.h"

namespace vuvad {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleavedStereo) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // An odd count gets one silent sample so the data holds whole stereo frames: 5 floats become
    // 6, which is 3 frames.
    if (interleavedStereo.size() % kChannels) interleavedStereo.push_back(0.0f);
    clip->data_ = std::move(interleavedStereo);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, const void* bytes, std::size_t size,
                                              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "audio clip '" + name + "': " + why;
        return std::shared_ptr<AudioClip>();
    };
    // SDL takes the size as an int, so a larger value would not survive the cast below.
    if (size > static_cast<std::size_t>(INT32_MAX)) return fail("file too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return fail(SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw, on failure too, so it must not be closed again here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return fail(std::string("not a readable WAV: ") + SDL_GetError());

    // One conversion of the whole buffer: SDL's streaming converter drops the tail when resampling.
    const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    // Cuts off an incomplete last frame: 16-bit stereo has 4-byte frames, so 1003 bytes become
    // 1000. The check avoids a remainder by zero.
    if (frameBytes) length -= length % frameBytes;
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kFrequency);
    std::string why;
    std::vector<float> out;
    // A negative result is an error, 0 means the samples already have the target format, and a
    // positive one means a conversion must run.
    if (needed < 0) {
        why = std::string("cannot convert the samples: ") + SDL_GetError();
    } else if (static_cast<double>(length) * cvt.len_mult > INT32_MAX) {
        why = "too long to convert";
    } else {
        // SDL converts in place and the data may grow on the way, so the buffer needs room for
        // length times len_mult bytes, not just the input.
        std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        std::copy(buffer, buffer + length, work.begin());
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        // Preset for the case where no conversion runs; otherwise SDL_ConvertAudio overwrites it
        // with the converted size in bytes.
        cvt.len_cvt = cvt.len;
        if (needed > 0 && SDL_ConvertAudio(&cvt) < 0) {
            why = std::string("cannot convert the samples: ") + SDL_GetError();
        } else {
            const auto* f = reinterpret_cast<const float*>(work.data());
            out.assign(f, f + static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
        }
    }
    // The failures above are gathered in why rather than returned at once, so that they too reach
    // this call and release SDL's buffer.
    SDL_FreeWAV(buffer);
    if (!why.empty()) return fail(why);
    return Create(std::move(name), std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(std::string name, const std::filesystem::path& path,
                                               std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "no audio clip '" + name + "' (" + path.filename().string() + " is missing)";
        return nullptr;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(std::move(name), bytes.data(), bytes.size(), error);
}

std::filesystem::path AudioClip::PathFor(const std::string& name) {
    std::string stem = name;
    // "click", "audio/click" and "audio/click.wav" all lead to the same file.
    if (stem.starts_with("audio/")) stem.erase(0, 6);
    if (stem.ends_with(".wav")) stem.resize(stem.size() - 4);
    std::filesystem::path relative(stem);
    // Joining an absolute path with / would discard the root before it. The stem is empty for
    // names such as "audio/" or ".wav".
    if (stem.empty() || relative.is_absolute()) return {};
    // Compares whole path components, so a name like "a..b" is still accepted.
    for (const auto& part : relative)
        if (part == "..") return {};
    return Resources::Root() / "audio" / (stem + ".wav");
}

namespace {

// Decoded clips by file, kept for the whole run: resource caches are dropped when the assets
// folder is set again, and decoding is the slow part of a load. A file that changed is read again.
struct ClipKey {
    std::string path;
    std::uintmax_t size;
    std::filesystem::file_time_type written;
    bool operator<(const ClipKey& o) const { return std::tie(path, size, written) < std::tie(o.path, o.size, o.written); }
};

std::shared_ptr<AudioClip> CachedClip(const std::filesystem::path& path, std::string* error) {
    static std::map<ClipKey, std::shared_ptr<AudioClip>> decoded;
    std::error_code ec;
    // The canonical path lets different spellings of one file share an entry, while a new size or
    // write time makes a new key and so forces a fresh decode.
    ClipKey key{std::filesystem::weakly_canonical(path, ec).string(), std::filesystem::file_size(path, ec),
                std::filesystem::last_write_time(path, ec)};
    if (ec) return AudioClip::LoadFile(path.stem().string(), path, error);  // says what is wrong
    if (auto it = decoded.find(key); it != decoded.end()) return it->second;
    auto clip = AudioClip::LoadFile(path.stem().string(), path, error);  // a clip is named after its file
    // Failures are not stored, so the next request tries the file again. Callers asking for the
    // same unchanged file share one clip object.
    if (clip) decoded.emplace(std::move(key), clip);
    return clip;
}

}  // namespace

void RegisterAudioClipLoader() {
    Resources::RegisterLoader<AudioClip>([](const std::string& name, std::string* error) {
        auto path = AudioClip::PathFor(name);
        if (path.empty()) {
            if (error) *error = "'" + name + "' is not a clip name under audio/";
            return std::shared_ptr<AudioClip>();
        }
        return CachedClip(path, error);
    });
}

}  // namespace vuvad
