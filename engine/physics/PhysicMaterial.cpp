/*
 * Reads physics materials from JSON files and blends the values of two touching ones. Load only
 * asks Resources; the work is done by the loader registered at the end, which checks the name,
 * parses the file and hands the document to FromJson. An error found on the way gives a null
 * material and, if the caller passed a string, a message.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/core/LoadContext.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"

namespace vuvad {
namespace {

// Collects errors with their JSON path; a material file has no references to resolve.
class MaterialContext final : public LoadContext {
public:
    explicit MaterialContext(std::string file) : file_(std::move(file)) {}
    void Error(std::string message) override {
        // Only the first error is kept, and an empty first_ means success. An error inside the
        // field friction of ice.json reads "materials/physics/ice.json: /friction: ..."; one
        // outside any field has the path "/".
        if (first_.empty()) {
            std::string path;
            for (auto& p : path_) path += "/" + p;
            first_ = file_ + ": " + (path.empty() ? "/" : path) + ": " + message;
        }
    }
    void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
    void PopPath() override { path_.pop_back(); }
    // Run at once, while path_ still names the place an error would belong to.
    void Defer(std::function<void(LoadContext&)> fixup) override { fixup(*this); }
    GameObject* ResolveObject(std::string_view) override {
        Error("a physics material cannot refer to objects");
        return nullptr;
    }
    const std::string& firstError() const { return first_; }

private:
    std::string file_;
    std::vector<std::string> path_;
    std::string first_;
};

}  // namespace

std::shared_ptr<PhysicMaterial> PhysicMaterial::FromJson(const Json& doc, const std::string& displayName,
                                                         std::string* error) {
    auto material = std::make_shared<PhysicMaterial>();
    MaterialContext ctx(displayName);
    // A copy, because the name is taken out before the record reader sees the remaining fields. A
    // document that is not an object goes to the reader unchanged.
    Json fields = doc;
    if (fields.is_object()) {
        if (auto it = fields.find("name"); it != fields.end()) {
            if (it->is_string()) material->name = it->get<std::string>();
            else ctx.Error("expected the material's name as a string");
            fields.erase("name");
        }
    }
    detail::ReadRecordFields(TypeRegistry::Record<PhysicMaterial>(), material.get(), fields, ctx);
    if (!ctx.firstError().empty()) {
        if (error) *error = ctx.firstError();
        return nullptr;
    }
    return material;
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Load(const std::string& name, std::string* error) {
    return Resources::Load<PhysicMaterial>(name, error);
}

namespace {
// When two materials disagree, the mode with the higher rank here decides for both.
int Priority(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}
}  // namespace

float CombineMaterialValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Average with Maximum on 0.2 and 0.8 gives 0.8; Minimum with Multiply on 0.5 and 0.4 gives
    // 0.2. Different modes never tie, so swapping the two materials changes nothing.
    switch (Priority(modeA) >= Priority(modeB) ? modeA : modeB) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

void RegisterPhysicMaterialLoader() {
    Resources::RegisterLoader<PhysicMaterial>([](const std::string& name, std::string* error) {
        std::shared_ptr<PhysicMaterial> none;
        // Two dots are refused anywhere, even in "a..b"; a slash is allowed, so "ice/thin" reads
        // from a subfolder.
        if (name.empty() || name.find("..") != std::string::npos) {
            if (error) *error = "bad physics material name '" + name + "'";
            return none;
        }
        const std::string display = "materials/physics/" + name + ".json";
        std::error_code ec;
        auto path = Resources::Root() / display;
        // With ec given, a file system failure counts as a missing file instead of throwing.
        if (!std::filesystem::is_regular_file(path, ec)) {
            if (error) *error = "no file " + display;
            return none;
        }
        std::vector<LoadError> errors;
        auto doc = SceneData::ParseFile(path, errors, display);
        if (!doc) {
            if (error) *error = errors.empty() ? display + ": not JSON" : errors.front().ToString();
            return none;
        }
        auto material = PhysicMaterial::FromJson(*doc, display, error);
        // A file that gives no name, or an empty one, takes the name it was loaded by.
        if (material && material->name.empty()) material->name = name;
        return material;
    });
}

}  // namespace vuvad
