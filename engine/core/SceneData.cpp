/*
 * Turns scene and prefab JSON into game objects and gathers problems as a list of located errors
 * instead of stopping at the first. A FileLoader walks the data from the top, creates objects,
 * fills in their components and records ids and names; reference fix-ups that were deferred on the
 * way run in Finish, when every object exists. The caller then takes the roots from created() and
 * destroys them if there were errors. The check functions run this same build and throw the result
 * away. They and Instantiate suspend waking themselves, while BuildScene and BuildFromJson leave
 * that to their caller.
 */
#include "engine/core/SceneData.h"

#include <map>
#include <set>
#include <utility>

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace vuvad {

// An empty path stands for the whole file and prints as "/", as in "scenes/a.json: /: message".
std::string LoadError::ToString() const { return file + ": " + (path.empty() ? "/" : path) + ": " + message; }

namespace {

using Json = nlohmann::json;

// BuildObjectBody reports any key outside this set, so a new object key must be added here as well
// as read there. "comment" is accepted and not read.
const std::set<std::string> kObjectKeys = {"name", "id",         "tag",      "layer",    "active",  "position",
                                           "rotation", "scale",  "components", "children", "prefab", "override",
                                           "comment"};

// One loader serves one build. file_, path_, current_ and object_ describe where the walk stands,
// and whoever changes them for a nested part must put them back, or later errors and references
// land in the wrong place.
class FileLoader final : public LoadContext {
public:
    FileLoader(std::string file, std::vector<LoadError>& errors) : file_(std::move(file)), errors_(errors) {
        PushScope();
    }

    void Error(std::string message) override { errors_.push_back({file_, JoinPath(), std::move(message)}); }
    void PushPath(std::string segment) override { path_.push_back(std::move(segment)); }
    void PopPath() override { path_.pop_back(); }
    // Keeps copies of the file and path and the current scope, because the walk has moved on by
    // the time the fix-up runs. It can then report at its own field and look up ids in its own
    // file.
    void Defer(std::function<void(LoadContext&)> fixup) override {
        fixups_.push_back({file_, path_, current_, std::move(fixup)});
    }

    // Takes "head" or "head/child/path". "door/hinge" looks up "door" in the current scope and
    // then finds "hinge" below it; "door" or "door/" gives the object itself. Ids win over names,
    // and a name counts only when a single object in the scope has it. Each failure reports an
    // error and returns null.
    GameObject* ResolveObject(std::string_view reference) override {
        std::string_view head = reference.substr(0, reference.find('/'));
        std::string_view rest = head.size() < reference.size() ? reference.substr(head.size() + 1) : std::string_view();
        GameObject* found = nullptr;
        if (auto it = current_->ids.find(std::string(head)); it != current_->ids.end()) {
            found = it->second;
        } else if (auto n = current_->names.find(std::string(head)); n != current_->names.end()) {
            if (n->second.size() > 1) {
                Error("reference '" + std::string(reference) + "': several objects are named '" + std::string(head) +
                      "'; give the one you mean an \"id\"");
                return nullptr;
            }
            found = n->second.front();
        }
        if (!found) {
            Error("no object with id '" + std::string(head) + "'");
            return nullptr;
        }
        if (rest.empty()) return found;
        Transform* t = found->transform().Find(rest);
        if (!t) {
            Error("object '" + std::string(head) + "' has no child '" + std::string(rest) + "'");
            return nullptr;
        }
        return &t->gameObject();
    }

    // Set only while ReadComponentFields runs, so it is null during the fix-ups. A fix-up that
    // needs the owner has to capture it when it is deferred.
    GameObject* CurrentObject() override { return object_; }

    GameObject* Build(const Json& object, Transform* parent) { return BuildObject(object, parent); }

    // Runs the reference fix-ups; false when any error was reported.
    bool Finish() {
        // Loops by index and copies the entry, because a fix-up may defer another one: that can
        // reallocate fixups_, and the new entry is still reached by this loop. Entries run in the
        // order they were deferred, so one from a prefab override runs after those of the prefab
        // itself.
        for (std::size_t i = 0; i < fixups_.size(); ++i) {
            Fixup f = fixups_[i];
            // Swapped in for the call and swapped back after it, so Error names the place where
            // the fix-up was deferred.
            std::swap(file_, f.file);
            std::swap(path_, f.path);
            Scope* saved = current_;
            current_ = f.scope;
            f.fn(*this);
            current_ = saved;
            std::swap(file_, f.file);
            std::swap(path_, f.path);
        }
        fixups_.clear();
        return errors_.empty();
    }

    // Holds only objects built without a parent. An object built under an existing parent has to
    // be tracked by the caller, as Instantiate does.
    std::vector<GameObject*>& created() { return created_; }

private:
    // The names one file may refer to. Names keep every object that bears them, so that
    // ResolveObject can tell an ambiguous name from a unique one.
    struct Scope {
        std::map<std::string, GameObject*> ids;
        std::map<std::string, std::vector<GameObject*>> names;
    };
    struct Fixup {
        std::string file;
        std::vector<std::string> path;
        // Stays valid until the loader goes, since scopes_ owns each Scope through a pointer and
        // none is removed.
        Scope* scope;
        std::function<void(LoadContext&)> fn;
    };

    // Segments "objects", "0(Door)" and "components" give "/objects/0(Door)/components"; no
    // segments give an empty string.
    std::string JoinPath() const {
        std::string out;
        for (auto& s : path_) out += "/" + s;
        return out;
    }

    // Makes the new scope current but has no matching pop: the caller saves current_ and restores
    // it. The old scope stays in scopes_ for the fix-ups that point to it.
    Scope* PushScope() {
        scopes_.push_back(std::make_unique<Scope>());
        current_ = scopes_.back().get();
        return current_;
    }

    // Must run after the name has been read, since it files the object under its final name. The
    // name is recorded even when the id is then rejected.
    void Register(GameObject* o, const Json& j) {
        current_->names[o->name()].push_back(o);
        if (j.contains("id")) {
            if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
                PathScope s(*this, "id");
                detail::ExpectKind(*this, "a non-empty string", j["id"]);
                return;
            }
            std::string id = j["id"].get<std::string>();
            // ResolveObject cuts a reference at its first '/', so an id "a/b" would be looked up
            // as "a" and never found.
            if (id.find_first_of("/#") != std::string::npos) {
                PathScope s(*this, "id");
                Error("an id may not contain '/' or '#'");
            } else if (!current_->ids.emplace(id, o).second) {
                // emplace leaves the first holder of the id in place, so references still resolve
                // to that one.
                PathScope s(*this, "id");
                Error("duplicate id '" + id + "'");
            }
        }
    }

    // Touches only what the keys in j name. The same code can therefore fill a new object and lay
    // an instance's keys or an override over a built prefab, whose other values stay. "active" is
    // left to the callers.
    void ReadTransformAndFlags(const Json& j, GameObject& o) {
        if (j.contains("name")) {
            PathScope s(*this, "name");
            std::string n;
            FieldCodec<std::string>::Read(j["name"], n, *this);
            // An empty string keeps the name the object already has; the tag below works the same
            // way.
            if (!n.empty()) o.set_name(n);
        }
        if (j.contains("tag")) {
            PathScope s(*this, "tag");
            std::string t;
            FieldCodec<std::string>::Read(j["tag"], t, *this);
            if (!t.empty()) o.set_tag(t);
        }
        if (j.contains("layer")) {
            PathScope s(*this, "layer");
            int layer = 0;
            FieldCodec<int>::Read(j["layer"], layer, *this);
            if (layer < 0 || layer > 31) Error("a layer is 0 to 31");
            else o.set_layer(layer);
        }
        if (j.contains("position")) {
            PathScope s(*this, "position");
            Vector3 p = o.transform().localPosition();
            FieldCodec<Vector3>::Read(j["position"], p, *this);
            o.transform().SetLocalPosition(p);
        }
        if (j.contains("rotation")) {
            PathScope s(*this, "rotation");
            Quaternion q = o.transform().localRotation();
            FieldCodec<Quaternion>::Read(j["rotation"], q, *this);
            o.transform().SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            PathScope s(*this, "scale");
            Vector3 sc = o.transform().localScale();
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (j["scale"].is_number()) {
                float f = 1.0f;
                if (ReadFloat(j["scale"], f)) sc = Vector3(f, f, f);
            } else {
                FieldCodec<Vector3>::Read(j["scale"], sc, *this);
            }
            o.transform().SetLocalScale(sc);
        }
    }

    // Reads each key of fields into comp. In a component entry "type" chose the component and is
    // skipped; in an override the type comes from the key outside, so "type" is treated like any
    // other field name.
    void ReadComponentFields(Component& comp, const TypeInfo& info, const Json& fields, bool isOverride) {
        // Without fromObject there is no object to write to, so every key but the ones handled
        // here is reported as an unknown field.
        void* self = info.fromObject ? info.fromObject(&comp) : nullptr;
        // Lets field readers ask CurrentObject() for the owner of this component; the previous
        // value is put back at the end.
        GameObject* outerObject = std::exchange(object_, &comp.gameObject());
        for (auto& [key, value] : fields.items()) {
            if (key == "type" && !isOverride) continue;
            if (key == "comment") continue;
            PathScope s(*this, key);
            if (key == "enabled") {
                bool e = true;
                FieldCodec<bool>::Read(value, e, *this);
                comp.set_enabled(e);
                continue;
            }
            bool known = false;
            // A reader that throws (a game type's own codec) is one error at its field, not a crash.
            try {
                known = self && info.ReadField(self, key, value, *this);
            } catch (const std::exception& e) {
                Error(std::string("cannot be read: ") + e.what());
                continue;
            }
            if (!known) {
                std::string names;
                for (auto& n : info.FieldNames()) names += (names.empty() ? "" : ", ") + n;
                Error("'" + info.name + "' has no field '" + key + "'" + (names.empty() ? "" : " (fields: " + names + ")"));
            }
        }
        object_ = outerObject;
    }

    // A bad entry is reported and skipped, so the components after it are still built and their
    // errors show up in the same run.
    void BuildComponents(const Json& list, GameObject& o) {
        PathScope s(*this, "components");
        if (!list.is_array()) return detail::ExpectKind(*this, "an array of components", list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            // Worked out before the entry is validated, so that the path can carry the type:
            // "2(Light)" for a third entry of type Light, or plain "2" when the type is unusable.
            std::string typeName = c.is_object() && c.contains("type") && c["type"].is_string()
                                       ? c["type"].get<std::string>()
                                       : std::string();
            PathScope item(*this, std::to_string(i) + (typeName.empty() ? "" : "(" + typeName + ")"));
            if (!c.is_object() || typeName.empty()) {
                Error("a component is an object with a \"type\" string");
                continue;
            }
            const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
            if (!info || !info->create) {
                // Two cases: a registered type that has no create function, and a name the
                // registry does not know.
                Error(info ? "type '" + typeName + "' is not a component" : "unknown component type '" + typeName + "'");
                continue;
            }
            Component* comp = o.AddComponent(*info);
            if (comp) ReadComponentFields(*comp, *info, c, false);
        }
    }

    void BuildChildren(const Json& list, GameObject& o) {
        PathScope s(*this, "children");
        if (!list.is_array()) return detail::ExpectKind(*this, "an array of objects", list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The results are not needed: a child that fails has already reported its error, and
            // its siblings are still built.
            PathScope item(*this, std::to_string(i) + NameHint(list[i]));
            BuildObject(list[i], &o.transform());
        }
    }

    static std::string NameHint(const Json& j) {
        if (!j.is_object()) return "";
        if (j.contains("name") && j["name"].is_string()) return "(" + j["name"].get<std::string>() + ")";
        if (j.contains("prefab") && j["prefab"].is_string()) return "(" + j["prefab"].get<std::string>() + ")";
        return "";
    }

    // Each key picks a target below the prefab's root and, if it names a type, a component on it.
    // Without a type the value sets the object's own transform and flags. An empty child path
    // means the root.
    void ApplyOverrides(const Json& overrides, GameObject& root) {
        PathScope s(*this, "override");
        if (!overrides.is_object()) return detail::ExpectKind(*this, "an object", overrides);
        for (auto& [key, value] : overrides.items()) {
            PathScope item(*this, key);
            auto [childPath, typeName] = DataReference::Parse(key);
            // A bare key that is a registered type means that component on the root, even if a
            // direct child has the same name.
            if (typeName.empty() && key.find('/') == std::string::npos && TypeRegistry::Instance().Find(key)) {
                childPath.clear();
                typeName = key;
            }
            GameObject* target = &root;
            if (!childPath.empty()) {
                Transform* t = root.transform().Find(childPath);
                if (!t) {
                    Error("the prefab has no child '" + childPath + "'");
                    continue;
                }
                target = &t->gameObject();
            }
            if (!value.is_object()) {
                detail::ExpectKind(*this, "an object", value);
                continue;
            }
            if (typeName.empty()) {
                // Other keys are reported, but the ones that are allowed are still applied.
                for (auto& [k, v] : value.items())
                    if (k != "active" && k != "position" && k != "rotation" && k != "scale" && k != "name" &&
                        k != "tag" && k != "layer")
                        Error("an object override sets active, position, rotation, scale, name, tag or layer, not '" +
                              k + "'");
                ReadTransformAndFlags(value, *target);
                if (value.contains("active")) {
                    bool a = true;
                    PathScope as(*this, "active");
                    FieldCodec<bool>::Read(value["active"], a, *this);
                    target->SetActive(a);
                }
                continue;
            }
            Component* comp = nullptr;
            // Takes the first component of that type, so with two of one type the override goes to
            // the earlier one.
            for (auto& c : target->components())
                if (c->typeInfo() && c->typeInfo()->name == typeName) {
                    comp = c.get();
                    break;
                }
            if (!comp) {
                Error("object '" + target->name() + "' has no component '" + typeName + "' to override");
                continue;
            }
            ReadComponentFields(*comp, *comp->typeInfo(), value, true);
        }
    }

    GameObject* BuildObject(const Json& j, Transform* parent) {
        if (!j.is_object()) {
            detail::ExpectKind(*this, "an object", j);
            return nullptr;
        }
        // Data made in code skips the parser's nesting limit; the walk below recurses per level.
        if (objectDepth_ >= kMaxObjectDepth) {
            Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return nullptr;
        }
        objectDepth_++;
        GameObject* built = BuildObjectBody(j, parent);
        objectDepth_--;
        return built;
    }

    // Creates the object before its parts, and registers it before its children. A bad part adds
    // an error but does not stop the rest; null comes back only when a prefab instance could not
    // be built.
    GameObject* BuildObjectBody(const Json& j, Transform* parent) {
        for (auto& [key, v] : j.items())
            if (!kObjectKeys.count(key)) {
                PathScope s(*this, key);
                Error("unknown key '" + key + "' of an object");
            }
        GameObject* o = nullptr;
        if (j.contains("prefab")) {
            o = BuildPrefabInstance(j, parent);
            if (!o) return nullptr;
        } else {
            if (j.contains("override")) {
                PathScope s(*this, "override");
                Error("\"override\" needs \"prefab\"");
            }
            std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
            o = GameObject::Create(name, parent);
            // Recorded before anything else is read, so the caller can destroy the object whatever
            // fails later. A prefab instance needs no entry here, because building the prefab's
            // root passes through this line.
            if (!parent) created_.push_back(o);
            ReadTransformAndFlags(j, *o);
            if (j.contains("components")) BuildComponents(j["components"], *o);
        }
        // For a prefab instance this is the outer file's scope. The object was already registered
        // in the prefab's own scope, under the id and name it has there.
        Register(o, j);
        if (j.contains("children")) BuildChildren(j["children"], *o);
        if (j.contains("active")) {
            PathScope s(*this, "active");
            bool active = true;
            FieldCodec<bool>::Read(j["active"], active, *this);
            o->SetActive(active);
        }
        return o;
    }

    // Builds the prefab's root as if from its own file, then lays the instance's keys and finally
    // its overrides over it. Every early return leaves the file, path and scope as they were.
    GameObject* BuildPrefabInstance(const Json& j, Transform* parent) {
        PathScope s(*this, "prefab");
        if (!j["prefab"].is_string()) {
            detail::ExpectKind(*this, "a prefab name", j["prefab"]);
            return nullptr;
        }
        std::string name = j["prefab"].get<std::string>();
        // Stops a prefab that contains itself. Depths 0 to 15 pass, so 16 prefabs may nest and the
        // 17th is refused.
        if (prefabDepth_ >= 16) {
            Error("prefab '" + name + "' nests too deeply (does it contain itself?)");
            return nullptr;
        }
        std::string why;
        auto prefab = Resources::Load<Prefab>(name, &why);
        if (!prefab) {
            Error("no prefab '" + name + "': " + why);
            return nullptr;
        }
        // The prefab's own errors name its file; its ids live in a scope of their own.
        std::string savedFile = file_;
        auto savedPath = std::move(path_);
        // A moved-from vector has no promised content, so it is emptied before the prefab's own
        // path starts.
        path_.clear();
        file_ = prefab->file;
        Scope* outer = current_;
        PushScope();
        prefabDepth_++;
        GameObject* o = BuildObject(prefab->root, parent);
        prefabDepth_--;
        current_ = outer;
        file_ = savedFile;
        path_ = std::move(savedPath);
        if (!o) return nullptr;
        path_.pop_back();  // instance keys are reported at the instance, not under "prefab"
        ReadTransformAndFlags(j, *o);
        if (j.contains("override")) ApplyOverrides(j["override"], *o);
        // Put back because s removes one segment when it goes out of scope; without this it would
        // take one of the caller's.
        path_.push_back("prefab");
        return o;
    }

    std::string file_;
    std::vector<std::string> path_;
    std::vector<LoadError>& errors_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    Scope* current_ = nullptr;
    std::vector<Fixup> fixups_;
    std::vector<GameObject*> created_;
    int prefabDepth_ = 0;
    GameObject* object_ = nullptr;
    static constexpr int kMaxObjectDepth = 64;
    int objectDepth_ = 0;
};

// Sweeps at once, so the objects are dealt with before the caller resumes waking, and clears the
// list so that no pointer to them is left in it.
void DestroyCreated(std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) Destroy(r);
    Engine::Instance().RunSweepNow();
    roots.clear();
}

}  // namespace

// On failure adds one error and returns nothing. If the file cannot be read the parser is not run,
// so why still holds the read error. displayName is used only in messages.
std::optional<Json> SceneData::ParseFile(const std::filesystem::path& path, std::vector<LoadError>& errors,
                                         const std::string& displayName) {
    std::string why;
    auto text = ReadDataFile(path, &why);
    auto doc = text ? ParseDataJson(*text, /*allowComments=*/true, &why) : std::nullopt;
    if (!doc) errors.push_back({displayName, "", why});
    return doc;
}

// Replaces the contents of roots. On success they hold the new objects, still to be woken by the
// caller; on failure everything built is destroyed and roots is empty. Errors already in the list
// do not make the build fail.
bool SceneData::BuildFromJson(const Json& doc, const std::string& displayName, std::vector<GameObject*>& roots,
                              std::vector<LoadError>& errors) {
    std::size_t before = errors.size();
    // Keeps this document's errors apart, so Finish and the loader see only their own; they are
    // added to the caller's list at the end.
    std::vector<LoadError> local;
    FileLoader loader(displayName, local);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        local.push_back({displayName, "", "a scene file is an object with an \"objects\" array"});
    } else {
        for (auto& [key, v] : doc.items())
            if (key != "objects" && key != "comment") local.push_back({displayName, "/" + key, "unknown key '" + key + "'"});
        const Json& list = doc["objects"];
        loader.PushPath("objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string hint;
            if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string())
                hint = "(" + list[i]["name"].get<std::string>() + ")";
            else if (list[i].is_object() && list[i].contains("prefab") && list[i]["prefab"].is_string())
                hint = "(" + list[i]["prefab"].get<std::string>() + ")";
            loader.PushPath(std::to_string(i) + hint);
            loader.Build(list[i], nullptr);
            loader.PopPath();
        }
        loader.PopPath();
        // Runs after the last object is built, so a reference may point to an object further down
        // the file. The result is not needed, as local already holds the errors.
        loader.Finish();
    }
    roots = loader.created();
    errors.insert(errors.end(), local.begin(), local.end());
    if (errors.size() != before) {
        DestroyCreated(roots);
        return false;
    }
    return true;
}

bool SceneData::BuildScene(const std::string& name, std::vector<GameObject*>& roots, std::vector<LoadError>& errors) {
    std::string display = "scenes/" + name + ".json";
    auto doc = ParseFile(Resources::Root() / display, errors, display);
    // A file that cannot be parsed leaves roots untouched.
    if (!doc) return false;
    return BuildFromJson(*doc, display, roots, errors);
}

std::vector<LoadError> SceneData::CheckSceneFile(const std::filesystem::path& path, const std::string& displayName) {
    std::vector<LoadError> errors;
    auto doc = ParseFile(path, errors, displayName);
    if (!doc) return errors;
    return CheckSceneJson(*doc, displayName);
}

// The check builds real objects in the running engine, so waking stays suspended until they are
// destroyed again. A failed build has already cleaned up after itself, which leaves only the
// success case to destroy here.
std::vector<LoadError> SceneData::CheckSceneJson(const Json& doc, const std::string& displayName) {
    std::vector<LoadError> errors;
    Engine& engine = Engine::Instance();
    engine.SuspendAwake();
    std::vector<GameObject*> roots;
    if (BuildFromJson(doc, displayName, roots, errors)) DestroyCreated(roots);
    engine.ResumeAwake({});
    return errors;
}

std::vector<LoadError> SceneData::CheckPrefab(const std::string& name) {
    std::string why;
    auto prefab = Resources::Load<Prefab>(name, &why);
    // Covers both a refused name and a file that cannot be loaded, as a single error without a
    // path.
    if (!prefab) return {{"prefabs/" + name + ".json", "", why}};
    return CheckPrefabJson(prefab->root, prefab->file);
}

std::vector<LoadError> SceneData::CheckPrefabJson(const Json& root, const std::string& displayName) {
    std::vector<LoadError> errors;
    Engine& engine = Engine::Instance();
    engine.SuspendAwake();
    FileLoader loader(displayName, errors);
    loader.Build(root, nullptr);
    loader.Finish();
    // Filled even when errors were reported, so the roots are destroyed in both cases.
    std::vector<GameObject*> roots = loader.created();
    DestroyCreated(roots);
    engine.ResumeAwake({});
    return errors;
}

void SceneData::RegisterPrefabLoader() {
    Resources::RegisterLoader<Prefab>([](const std::string& name, std::string* error) -> std::shared_ptr<Prefab> {
        // ".." is refused because it could lead out of the prefabs folder. A '/' is allowed:
        // "props/crate" becomes prefabs/props/crate.json.
        if (name.empty() || name.find("..") != std::string::npos) {
            if (error) *error = "invalid prefab name";
            return nullptr;
        }
        std::string display = "prefabs/" + name + ".json";
        std::vector<LoadError> errors;
        auto doc = ParseFile(Resources::Root() / display, errors, display);
        if (!doc) {
            if (error) *error = errors.empty() ? "not found" : errors.front().ToString();
            return nullptr;
        }
        auto p = std::make_shared<Prefab>();
        p->name = name;
        p->file = display;
        // Only the parsed data is kept. Its keys and types are checked when an object is built
        // from it, and each instance is built anew.
        p->root = std::move(*doc);
        return p;
    });
}

// All or nothing: a single error destroys the whole instance, logs each error and returns null. On
// success the new object is passed to ResumeAwake to be woken.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    Engine& engine = Engine::Instance();
    std::vector<LoadError> errors;
    engine.SuspendAwake();
    FileLoader loader(prefab.file, errors);
    GameObject* o = loader.Build(prefab.root, parent);
    loader.Finish();
    std::vector<GameObject*> roots = loader.created();
    if (!errors.empty() || !o) {
        // With a parent, created() does not list the object, so it is added by hand. Without one
        // it is already listed and must not be added twice.
        if (o && parent) roots.push_back(o);
        DestroyCreated(roots);
        engine.ResumeAwake({});
        for (auto& e : errors) Log::Error("Instantiate: " + e.ToString());
        return nullptr;
    }
    engine.ResumeAwake({o});
    return o;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    // Placed before it wakes, so Awake and OnEnable see the final pose.
    Engine& engine = Engine::Instance();
    // The call below suspends and resumes on its own, so this depends on suspensions nesting: the
    // inner resume must not wake the object while the outer one still holds. The object is passed
    // on again after it has been placed.
    engine.SuspendAwake();
    GameObject* o = Instantiate(prefab, parent);
    if (o) o->transform().SetPositionAndRotation(position, rotation);
    engine.ResumeAwake(o ? std::vector<GameObject*>{o} : std::vector<GameObject*>{});
    return o;
}

GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    if (!prefab) {
        Log::Error("Instantiate: the prefab is null");
        return nullptr;
    }
    return Instantiate(*prefab, position, rotation, parent);
}

}  // namespace vuvad
