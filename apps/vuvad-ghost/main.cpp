// vuvad-ghost: prints a ghost recording as JSON lines, or writes one from them.
//   vuvad-ghost dump FILE
//   vuvad-ghost write FILE [--capacity N] [--version N] < shots.jsonl
// One line per shot: {"timeMark":0.02,"position":[x,y,z],"rotation":[x,y,z,w]}

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/DataFile.h"
#include "engine/serial/GhostShots.h"

namespace {

// Floats stay floats, so a dump prints 0.02 rather than 0.019999999552965164.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Dump gives exit code 1 when the file cannot be read, does not parse or standard output fails.
// Values that JSON cannot hold bring a warning but leave the exit code at 0.
int Dump(const std::string& path) {
    // Read once into memory: the dump never touches the file again, whoever owns it.
    std::string why;
    const auto bytes = vuvad::ReadDataFile(path, &why, vuvad::kMaxGhostFileBytes);
    if (!bytes) {
        fmt::print(stderr, "vuvad-ghost: cannot read {}: {}\n", path, why);
        return 1;
    }
    const auto list = vuvad::ReadGhostShots(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!list) {
        fmt::print(stderr, "vuvad-ghost: {}: {}\n", path, list.error().ToString());
        return 1;
    }
    size_t index = 0;
    for (const vuvad::GhostShotData& s : list->shots) {
        // The ordered map under Json keeps keys as they are inserted, so these assignments fix the
        // order on the printed line: timeMark, position, rotation.
        Json line;
        line["timeMark"] = s.timeMark;
        line["position"] = Json::array({s.position[0], s.position[1], s.position[2]});
        line["rotation"] = Json::array({s.rotation[0], s.rotation[1], s.rotation[2], s.rotation[3]});
        // One flag covers the mark and both arrays, so a shot gets one warning however many values
        // are bad. The JSON library prints NaN and infinity as null, and the write command refuses
        // such a line because Number accepts numbers alone.
        bool finite = std::isfinite(s.timeMark);
        for (float f : s.position) finite = finite && std::isfinite(f);
        for (float f : s.rotation) finite = finite && std::isfinite(f);
        if (!finite) fmt::print(stderr, "vuvad-ghost: shot {} has values JSON cannot hold; printed as null\n", index);
        std::cout << line.dump() << '\n';
        ++index;
    }
    std::cout.flush();
    // The state is tested after the flush, so a write that failed late, such as on a full disk,
    // still gives exit code 1.
    return std::cout ? 0 : 1;
}

// A number that fits a float, else an error text.
std::optional<float> Number(const Json& v, std::string& why, const std::string& what) {
    if (!v.is_number()) {
        why = fmt::format("{} is not a number", what);
        return std::nullopt;
    }
    const auto f = v.get<float>();
    if (!std::isfinite(f)) {
        why = fmt::format("{} is out of range", what);
        return std::nullopt;
    }
    return f;
}

// N comes from the target array, so the length check follows the field's type. After a failure out
// may already hold the earlier elements; ParseShot then drops the whole shot.
template <size_t N>
bool Numbers(const Json& line, const char* key, std::array<float, N>& out, std::string& why) {
    const auto it = line.find(key);
    // A missing key, a value of another kind and a wrong length share one message. The length is
    // settled here, so the loop below can index without checks.
    if (it == line.end() || !it->is_array() || it->size() != N) {
        why = fmt::format("\"{}\" must be an array of {} numbers", key, N);
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        const auto f = Number((*it)[i], why, fmt::format("\"{}\"[{}]", key, i));
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

// Turns one line into a shot, or returns nothing with the reason in why. The first fault found
// ends the work, so why holds one reason for Write to print.
std::optional<vuvad::GhostShotData> ParseShot(const std::string& text, std::string& why) {
    Json line;
    try {
        // The base exception type caught below covers more than bad syntax: a number such as 1e39,
        // which overflows a float, makes the parser throw too.
        line = Json::parse(text);
    } catch (const Json::exception& e) {
        // Drop the "[json.exception.parse_error.101] " tag; keep the reason.
        const std::string what = e.what();
        const size_t tag = what.find("] ");
        why = "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        return std::nullopt;
    }
    if (!line.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    // This runs before the keys are looked up, so a misspelt "postion" is reported by its own name
    // and not as a bad "position".
    for (const auto& [key, value] : line.items()) {
        if (key != "timeMark" && key != "position" && key != "rotation") {
            why = fmt::format("unknown key \"{}\"", key);
            return std::nullopt;
        }
    }
    vuvad::GhostShotData shot;
    const auto mark = line.find("timeMark");
    if (mark == line.end()) {
        why = "\"timeMark\" is missing";
        return std::nullopt;
    }
    const auto f = Number(*mark, why, "\"timeMark\"");
    if (!f) return std::nullopt;
    shot.timeMark = *f;
    if (!Numbers(line, "position", shot.position, why) || !Numbers(line, "rotation", shot.rotation, why)) {
        return std::nullopt;
    }
    return shot;
}

// Standard input is read and checked to its end before the file is touched, so a bad fifth line
// leaves an existing recording as it was.
int Write(const std::string& path, std::optional<size_t> capacity, int32_t version) {
    std::vector<vuvad::GhostShotData> shots;
    std::string text;
    size_t lineNumber = 0;
    while (std::getline(std::cin, text)) {
        ++lineNumber;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string why;
        const auto shot = ParseShot(text, why);
        if (!shot) {
            fmt::print(stderr, "vuvad-ghost: standard input line {}: {}\n", lineNumber, why);
            return 1;
        }
        // Tested before the push, so exactly kMaxGhostShots shots are accepted and the next one is
        // refused.
        if (shots.size() == vuvad::kMaxGhostShots) {
            fmt::print(stderr, "vuvad-ghost: more than {} shots\n", vuvad::kMaxGhostShots);
            return 1;
        }
        shots.push_back(*shot);
    }
    // Without --capacity the shot count itself is used further down, so this can fail just for a
    // value the user gave, such as 3 for 5 shots.
    if (capacity && *capacity < shots.size()) {
        fmt::print(stderr, "vuvad-ghost: capacity {} is below the {} shots read\n", *capacity, shots.size());
        return 1;
    }
    const auto bytes = vuvad::WriteGhostShots(shots, capacity.value_or(shots.size()), version);
    std::string why;
    if (!vuvad::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    &why)) {
        fmt::print(stderr, "vuvad-ghost: cannot write {}: {}\n", path, why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints a ghost recording as JSON lines, or writes one from them."};
    app.require_subcommand(1);

    std::string dumpPath;
    auto* dump = app.add_subcommand("dump", "print the shots of FILE, one JSON object a line");
    dump->add_option("FILE", dumpPath, "ghost file")->required();

    std::string writePath;
    std::optional<size_t> capacity;
    int32_t version = 0;
    auto* write = app.add_subcommand("write", "write FILE from JSON lines on standard input");
    write->add_option("FILE", writePath, "ghost file to create or replace")->required();
    write->add_option("--capacity", capacity, "length of the list's item array (default: the shot count)")
        ->check(CLI::Range(size_t{0}, size_t{1} << 24));
    write->add_option("--version", version, "the list's modification counter (default 0)");

    CLI11_PARSE(app, argc, argv);
    // require_subcommand(1) lets the parse succeed with exactly one subcommand, so when it is not
    // dump it must be write.
    if (*dump) return Dump(dumpPath);
    return Write(writePath, capacity, version);
}
