/*
 * Checks the patch template's data against what PatchHandler needs at run time. CheckPatchTemplate
 * loads the prefab, finds the PatchHandler among its root's components, and copies tables and
 * counts from the raw JSON into a PatchTemplateData. PatchTemplateProblems holds the rules and
 * works on those plain numbers alone. A missing prefab or handler ends the check at once, while
 * rule breaches are all collected.
 */
#include "game/infinite/PatchTemplateCheck.h"

#include "engine/core/Resources.h"
#include "game/infinite/PatchHandler.h"

namespace GameData::MyScripts {

using vuvad::Json;

std::vector<std::string> PatchTemplateProblems(const PatchTemplateData& d) {
    std::vector<std::string> problems;
    const auto sizes = static_cast<std::size_t>(PatchHandler::kSizeCount);
    if (d.objectsRelatedToScale.size() != sizes)
        problems.push_back("objectsRelatedToScale has " + std::to_string(d.objectsRelatedToScale.size()) +
                           " entries; one per size index (" + std::to_string(sizes) + ") is needed");
    if (d.objectsSetLimit.size() != sizes)
        problems.push_back("objectsSetLimit has " + std::to_string(d.objectsSetLimit.size()) +
                           " entries; one per size index (" + std::to_string(sizes) + ") is needed");
    // The tables may differ in length, so only the indexes that both have are compared.
    const std::size_t n = std::min(d.objectsRelatedToScale.size(), d.objectsSetLimit.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string at = "size index " + std::to_string(i) + ": ";
        const int usable = static_cast<int>(d.objectsRelatedToScale[i].y);
        // The limit's y is exclusive in the draw: with y = 7 up to 6 objects can come, too many
        // for a size with 5 usable points. SetObjects would cut them to 5 with a warning.
        const int most = static_cast<int>(d.objectsSetLimit[i].y) - 1;
        if (d.objectsRelatedToScale[i].x <= 0.0f) problems.push_back(at + "the z scale must be above 0");
        if (usable > d.placementPoints)
            problems.push_back(at + "uses " + std::to_string(usable) + " placement points; the template has " +
                               std::to_string(d.placementPoints));
        if (most > usable)
            problems.push_back(at + "up to " + std::to_string(most) + " objects for " + std::to_string(usable) +
                               " placement points");
    }
    if (d.gapPieces < PatchHandler::kSizeCount)
        problems.push_back("the gap has " + std::to_string(d.gapPieces) + " pieces; the shortest size fills " +
                           std::to_string(PatchHandler::kSizeCount));
    return problems;
}

namespace {

constexpr const char* kTemplate = "infinite/Patch";

// An entry that isn't a pair of numbers is dropped and the later ones move down an index; the
// shorter table then fails the entry count.
std::vector<vuvad::Vector2> Table(const Json& j) {
    std::vector<vuvad::Vector2> out;
    if (!j.is_array()) return out;
    for (const Json& e : j)
        if (e.is_array() && e.size() == 2 && e[0].is_number() && e[1].is_number())
            out.emplace_back(e[0].get<float>(), e[1].get<float>());
    return out;
}

// The children of the root's child named by a reference "id/Name".
int ChildCount(const Json& root, const Json& reference) {
    if (!reference.is_string() || !root.contains("children")) return 0;
    const std::string ref = reference.get<std::string>();
    // Without a slash, find gives npos and npos + 1 wraps to 0, so the whole text is taken as the
    // name.
    const std::string name = ref.substr(ref.find('/') + 1);
    // Searches direct children only; among equal names the first one counts.
    for (const Json& child : root["children"])
        if (child.value("name", "") == name) return child.contains("children") ? static_cast<int>(child["children"].size()) : 0;
    return 0;
}

}  // namespace

std::vector<vuvad::LoadError> CheckPatchTemplate() {
    std::vector<vuvad::LoadError> errors;
    const std::string file = std::string("prefabs/") + kTemplate + ".json";
    std::string why;
    auto prefab = vuvad::Resources::Load<vuvad::Prefab>(kTemplate, &why);
    if (!prefab) {
        errors.push_back({file, "", "the patch template is missing: " + why});
        return errors;
    }
    // Points into the prefab's JSON, so prefab has to stay alive until the last read. With several
    // PatchHandlers on the root, the last one is checked.
    const Json* handler = nullptr;
    if (prefab->root.contains("components"))
        for (const Json& c : prefab->root["components"])
            if (c.value("type", "") == "PatchHandler") handler = &c;
    if (!handler) {
        errors.push_back({file, "/components", "the patch template has no PatchHandler on its root"});
        return errors;
    }
    PatchTemplateData d;
    // A missing key falls back to an empty value, so it is reported as a table with 0 entries or a
    // gap with 0 pieces.
    d.objectsRelatedToScale = Table(handler->value("objectsRelatedToScale", Json::array()));
    d.objectsSetLimit = Table(handler->value("objectsSetLimit", Json::array()));
    d.placementPoints = static_cast<int>(handler->value("placmentPoints", Json::array()).size());
    d.gapPieces = ChildCount(prefab->root, handler->value("gapFiller", Json()));
    for (const std::string& p : PatchTemplateProblems(d)) errors.push_back({file, "/components/PatchHandler", p});
    return errors;
}

}  // namespace GameData::MyScripts
