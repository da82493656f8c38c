/*
 * Feeds each key of a JSON settings object to the component's registered type and gathers what
 * goes wrong as text. ApplySettings puts the key on the context's path, lets ReadField do the
 * reading, and runs postponed fixups once all keys have been handled. The path is shared state, so
 * every push needs its pop, or later errors would name the wrong key.
 */
#include "apps/vuvad-geo/SettingsFile.h"

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"

namespace geo_tool {
namespace {

// Reads settings into a component through its registered field readers, collecting every error
// with the path of the key it concerns.
class SettingsContext final : public vuvad::LoadContext {
public:
    void Error(std::string message) override {
        std::string where;
        for (const auto& p : path_) where += (where.empty() ? "" : "/") + p;
        errors.push_back("key '" + where + "': " + message);
    }
    void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
    void PopPath() override { path_.pop_back(); }
    // The path is copied because it will have been popped by the time the fixup runs, and its
    // errors must still name the right key.
    void Defer(std::function<void(vuvad::LoadContext&)> fixup) override { deferred_.push_back({path_, std::move(fixup)}); }
    vuvad::GameObject* ResolveObject(std::string_view) override {
        Error("a settings file cannot refer to scene objects");
        return nullptr;
    }
    void RunDeferred() {
        for (auto& [path, fixup] : deferred_) {
            path_ = path;
            fixup(*this);
        }
        path_.clear();
    }

    std::vector<std::string> errors;

private:
    std::vector<std::string> path_;
    std::vector<std::pair<std::vector<std::string>, std::function<void(vuvad::LoadContext&)>>> deferred_;
};

}  // namespace

std::vector<std::string> ApplySettings(vuvad::Component& component, const nlohmann::json& settings) {
    SettingsContext ctx;
    const vuvad::TypeInfo* type = component.typeInfo();
    void* self = type && type->fromObject ? type->fromObject(&component) : nullptr;
    // ReadField works on the pointer fromObject returns, so a component without one is turned away
    // before any key is read.
    if (!self) return {"the component has no registered type to read settings into"};
    for (auto& [key, value] : settings.items()) {
        vuvad::PathScope scope(ctx, key);
        bool known = false;
        try {
            known = type->ReadField(self, key, value, ctx);
        } catch (const std::exception& e) {
            // One bad value does not stop the rest. The continue also skips the unknown-field
            // message, since known is still false here.
            ctx.Error(std::string("cannot be read: ") + e.what());
            continue;
        }
        if (!known) {
            std::string names;
            for (const auto& f : type->FieldNames()) names += (names.empty() ? "" : ", ") + f;
            ctx.Error("unknown field of " + type->name + " (its fields: " + names + ")");
        }
    }
    // Runs before errors is returned, because fixups can add to it.
    ctx.RunDeferred();
    return ctx.errors;
}

}  // namespace geo_tool
