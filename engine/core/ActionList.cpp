/*
 * Turns JSON arrays of calls into entries and runs them later against live objects. Read checks
 * each call's shape at once but defers resolving its target, operation and argument to the load
 * context; what resolves is appended through AddEntry, and what does not is reported and left out.
 * Invoke then finds each target according to its binding, runs the operations in order, and calls
 * the run-time listeners last. The counter `reads_` ties deferred work to the read that queued it.
 */
#include "engine/core/ActionList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"

namespace vuvad {

namespace {

// A trigger's collider often sits on a child of the body that carries the behaviour.
Object* OnOtherOrParents(GameObject& other, const TypeInfo* type) {
    // A null type asks for the object itself; otherwise the nearest match going upwards wins.
    if (!type) return &other;
    for (Transform* t = &other.transform(); t; t = t->parent())
        if (Component* c = FirstComponentOf(t->gameObject(), *type)) return c;
    return nullptr;
}

}  // namespace

void ActionList::Invoke(GameObject* other) const {
    // Copies: a call may change this list (a button handler removing its listeners).
    auto entries = entries_;
    auto listeners = listeners_;
    Ref<GameObject> otherRef(other);  // a call may destroy it
    for (const ActionEntry& e : entries) {
        const std::string opName = e.operation ? e.operation->name : std::string("?");
        // Tested for each entry because an earlier call may have destroyed the other object;
        // entries that do not involve it still run.
        if ((e.binding == ActionBinding::Other || e.argumentIsOther) && !otherRef) continue;
        Object* target = nullptr;
        switch (e.binding) {
            case ActionBinding::Fixed:
                target = e.target.get();
                if (!target) Log::Warning("action list: the target of '" + opName + "' no longer exists");
                break;
            case ActionBinding::Other:
                // With a null type this returns the object itself, so the warning below can read
                // `e.type` without a check.
                target = OnOtherOrParents(*otherRef, e.type);
                if (!target)
                    Log::Warning("action list: '" + otherRef->name() + "' has no '" + e.type->name + "' for '" +
                                 opName + "'");
                break;
            case ActionBinding::FirstInScene:
                target = FirstInScene(*e.type);
                if (!target) Log::Warning("action list: no active '" + e.type->name + "' for '" + opName + "'");
                break;
        }
        if (!target) continue;
        e.operation->call(*target, e.argumentIsOther ? Value(otherRef->handle()) : e.argument);
    }
    // A listener removed by one of the calls above still runs this once, because the loop walks
    // the copy.
    for (auto& [token, fn] : listeners) fn();
}

std::uint64_t ActionList::AddListener(std::function<void()> listener) {
    listeners_.emplace_back(++lastToken_, std::move(listener));
    return lastToken_;
}

void ActionList::RemoveListener(std::uint64_t token) {
    std::erase_if(listeners_, [token](auto& p) { return p.first == token; });
}

namespace {

constexpr std::string_view kSelf = "self", kOther = "other", kScene = "scene";

const TypeInfo* TypeOfObject(Object& o) {
    // The result can be null for a component whose type never registered.
    if (auto* c = dynamic_cast<Component*>(&o)) return c->typeInfo();
    return TypeRegistry::Instance().Get<GameObject>();
}

// A value can fit several kinds: 3 fits Int and Float, 0.5 just Float, and a string both String
// and Object. Object also takes null.
bool ArgMatches(ArgKind kind, const Json& arg) {
    switch (kind) {
        case ArgKind::None: return false;
        case ArgKind::Bool: return arg.is_boolean();
        case ArgKind::Int: return arg.is_number_integer();
        case ArgKind::Float: return arg.is_number();
        case ArgKind::String: return arg.is_string();
        case ArgKind::Object: return arg.is_string() || arg.is_null();
    }
    return false;
}

// Gives "self" for "self/Child"; without a slash, find returns npos and the whole text comes back.
std::string_view Head(std::string_view path) { return path.substr(0, path.find('/')); }

// "self", "self/Child" or a reference into the file; null when absent (reported).
GameObject* ResolveObjectText(LoadContext& c, GameObject* self, std::string_view text) {
    if (Head(text) != kSelf) return c.ResolveObject(text);
    if (!self) {
        c.Error("\"self\" names the object holding the list, and there is none here");
        return nullptr;
    }
    if (text == kSelf) return self;
    // Skips "self" and the slash: "self/Arm/Hand" leaves "Arm/Hand" for Find.
    const std::string_view child = text.substr(kSelf.size() + 1);
    Transform* t = self->transform().Find(child);
    if (!t) {
        c.Error("object '" + self->name() + "' has no child '" + std::string(child) + "'");
        return nullptr;
    }
    return &t->gameObject();
}

const TypeInfo* ComponentType(LoadContext& c, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || !type->create) c.Error("unknown component type '" + typeName + "'");
    return type && type->create ? type : nullptr;
}

// Fills the entry's target; false when the data is wrong (reported).
bool ReadTarget(LoadContext& c, GameObject* self, const std::string& text, ActionEntry& entry,
                const TypeInfo*& operationsOf) {
    auto [path, typeName] = DataReference::Parse(text);
    const std::string_view head = Head(path);
    if (head == kOther || head == kScene) {
        // A path after the keyword is an error: "other/Child" has the head "other" but is not
        // equal to it.
        if (path != head) {
            c.Error("\"" + std::string(head) + "\" takes no child path");
            return false;
        }
        entry.binding = head == kOther ? ActionBinding::Other : ActionBinding::FirstInScene;
        if (typeName.empty()) {
            if (entry.binding == ActionBinding::FirstInScene) {
                c.Error("\"scene\" needs a component type: \"scene#Type\"");
                return false;
            }
            // Plain "other" leaves `entry.type` null, which makes Invoke use the object itself, so
            // the operation must be one of GameObject.
            operationsOf = TypeRegistry::Instance().Get<GameObject>();
            return true;
        }
        entry.type = ComponentType(c, typeName);
        operationsOf = entry.type;
        return entry.type != nullptr;
    }
    GameObject* object = ResolveObjectText(c, self, path);
    if (!object) return false;
    Object* target = object;
    if (!typeName.empty()) {
        target = nullptr;
        // Names must match exactly, so a component of a derived type is not found by its base's
        // name; the first match is taken.
        for (auto& comp : object->components())
            if (comp->typeInfo() && comp->typeInfo()->name == typeName) {
                target = comp.get();
                break;
            }
        if (!target) {
            c.Error("object '" + object->name() + "' has no component '" + typeName + "'");
            return false;
        }
    }
    entry.target = Ref<Object>(target);
    operationsOf = TypeOfObject(*target);
    return true;
}

// The constant as the operation takes it, held to the same limits as a field of its kind.
bool ReadArgument(LoadContext& c, GameObject* self, const Json& a, ActionEntry& entry) {
    PathScope scope(c, "arg");
    // Runs before the conversion, so a rejected constant never reaches the entry.
    if (entry.operation->checkArgument && !entry.operation->checkArgument(a, c)) return false;
    switch (entry.operation->arg) {
        case ArgKind::Bool: entry.argument = Value(a.get<bool>()); break;
        case ArgKind::Int: {
            int value = 0;
            if (!c.ReadInt(a, value)) return false;
            entry.argument = Value(value);
            break;
        }
        case ArgKind::Float: {
            float value = 0;
            if (!c.ReadFloat(a, value)) return false;
            entry.argument = Value(value);
            break;
        }
        case ArgKind::String: entry.argument = Value(a.get<std::string>()); break;
        case ArgKind::Object:
            // The other object is known only when the list runs, so just a flag is set. Testing
            // for it before the lookup gives the keyword priority over an object with that name. A
            // JSON null takes neither branch and leaves the argument as a default Value.
            if (a.is_string() && a.get<std::string>() == kOther) {
                entry.argumentIsOther = true;
            } else if (a.is_string()) {
                GameObject* argObject = ResolveObjectText(c, self, a.get<std::string>());
                if (!argObject) return false;
                entry.argument = Value(argObject->handle());
            }
            break;
        default: break;
    }
    return true;
}

}  // namespace

void FieldCodec<ActionList>::Read(const Json& j, ActionList& out, LoadContext& ctx) {
    if (!j.is_array()) return detail::ExpectKind(ctx, "an array of calls", j);
    // Taken before the assignment below, which resets the counter along with the entries and
    // listeners. If a second read raises it from 1 to 2, work queued by the first still holds 1
    // and gives up.
    const std::uint32_t read = out.reads_ + 1;
    out = ActionList();
    out.reads_ = read;
    GameObject* self = ctx.CurrentObject();
    for (std::size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, std::to_string(i));
        const Json& e = j[i];
        if (!e.is_object()) {
            detail::ExpectKind(ctx, "an object {\"target\", \"op\", \"arg\"}", e);
            continue;
        }
        bool shapeOk = true;
        for (auto& [key, v] : e.items())
            if (key != "target" && key != "op" && key != "arg") {
                ctx.Error("unknown key '" + key + "' (a call has target, op and arg)");
                shapeOk = false;
            }
        if (!e.contains("target") || !e["target"].is_string() || !e.contains("op") || !e["op"].is_string()) {
            ctx.Error("a call needs \"target\" and \"op\" strings");
            shapeOk = false;
        }
        if (!shapeOk) continue;
        ActionList* list = &out;
        Json entry = e;
        // The entry is captured as a copy because the parsed data may be gone by then, whereas
        // `list` is a plain pointer: the list must stay at its address until the deferred work has
        // run.
        ctx.Defer([list, entry, self, read](LoadContext& c) {
            if (list->reads_ != read) return;
            ActionEntry result;
            const TypeInfo* type = nullptr;
            if (!ReadTarget(c, self, entry["target"].get<std::string>(), result, type)) return;
            const std::string opName = entry["op"].get<std::string>();
            const bool hasArg = entry.contains("arg");
            const OperationInfo* op = nullptr;
            if (type && hasArg) {
                // The order picks among overloads of one name: 3 tries Int before Float, and a
                // string tries String before Object.
                for (ArgKind k : {ArgKind::Bool, ArgKind::Int, ArgKind::Float, ArgKind::String, ArgKind::Object})
                    if (ArgMatches(k, entry["arg"]) && (op = type->FindOperation(opName, k))) break;
            } else if (type) {
                op = type->FindOperation(opName, ArgKind::None);
            }
            // Falls back to the name alone, so that a wrong or missing argument is reported as
            // such and not as an unknown operation.
            if (!op && type) op = type->FindOperation(opName);
            if (!op) {
                c.Error("'" + (type ? type->name : std::string("?")) + "' has no operation '" + opName + "'");
                return;
            }
            result.operation = op;
            if (op->arg == ArgKind::None) {
                if (hasArg) {
                    c.Error("operation '" + opName + "' takes no argument");
                    return;
                }
            } else if (!hasArg || !ArgMatches(op->arg, entry["arg"])) {
                c.Error("operation '" + opName + "' needs an argument of kind " + ArgKindName(op->arg));
                return;
            } else if (!ReadArgument(c, self, entry["arg"], result)) {
                return;
            }
            list->AddEntry(std::move(result));
        });
    }
}

}  // namespace vuvad
