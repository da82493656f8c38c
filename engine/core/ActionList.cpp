#include "engine/core/ActionList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace vuvad {

void ActionList::Invoke() const {
    // Copies: a call may change this list (a button handler removing its listeners).
    auto entries = entries_;
    auto listeners = listeners_;
    for (const ActionEntry& e : entries) {
        Object* target = e.target.get();
        if (!target) {
            Log::Warning("action list: the target of '" + (e.operation ? e.operation->name : std::string("?")) +
                         "' no longer exists");
            continue;
        }
        e.operation->call(*target, e.argument);
    }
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

const TypeInfo* TypeOfObject(Object& o) {
    if (auto* c = dynamic_cast<Component*>(&o)) return c->typeInfo();
    return TypeRegistry::Instance().Get<GameObject>();
}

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

}  // namespace

void FieldCodec<ActionList>::Read(const Json& j, ActionList& out, LoadContext& ctx) {
    if (!j.is_array()) return detail::ExpectKind(ctx, "an array of calls", j);
    out = ActionList();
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
        ctx.Defer([list, entry](LoadContext& c) {
            auto [text, typeName] = DataReference::Parse(entry["target"].get<std::string>());
            GameObject* object = c.ResolveObject(text);
            if (!object) return;
            Object* target = object;
            if (!typeName.empty()) {
                target = nullptr;
                for (auto& comp : object->components())
                    if (comp->typeInfo() && comp->typeInfo()->name == typeName) {
                        target = comp.get();
                        break;
                    }
                if (!target) {
                    c.Error("object '" + object->name() + "' has no component '" + typeName + "'");
                    return;
                }
            }
            const TypeInfo* type = TypeOfObject(*target);
            std::string opName = entry["op"].get<std::string>();
            const OperationInfo* op = nullptr;
            if (type && entry.contains("arg")) {
                for (ArgKind k : {ArgKind::Bool, ArgKind::Int, ArgKind::Float, ArgKind::String, ArgKind::Object})
                    if (ArgMatches(k, entry["arg"]) && (op = type->FindOperation(opName, k))) break;
            } else if (type) {
                op = type->FindOperation(opName, ArgKind::None);
            }
            if (!op && type) op = type->FindOperation(opName);
            if (!op) {
                c.Error("'" + (type ? type->name : std::string("?")) + "' has no operation '" + opName + "'");
                return;
            }
            ActionEntry result{Ref<Object>(target), op, Value{}};
            bool hasArg = entry.contains("arg");
            if (op->arg == ArgKind::None) {
                if (hasArg) {
                    c.Error("operation '" + opName + "' takes no argument");
                    return;
                }
            } else {
                if (!hasArg || !ArgMatches(op->arg, entry["arg"])) {
                    c.Error("operation '" + opName + "' needs an argument of kind " + ArgKindName(op->arg));
                    return;
                }
                const Json& a = entry["arg"];
                switch (op->arg) {
                    case ArgKind::Bool: result.argument = Value(a.get<bool>()); break;
                    case ArgKind::Int: result.argument = Value(a.get<int>()); break;
                    case ArgKind::Float: result.argument = Value(a.get<float>()); break;
                    case ArgKind::String: result.argument = Value(a.get<std::string>()); break;
                    case ArgKind::Object:
                        if (a.is_string()) {
                            GameObject* argObject = c.ResolveObject(a.get<std::string>());
                            if (!argObject) return;
                            result.argument = Value(argObject->handle());
                        }
                        break;
                    default: break;
                }
            }
            list->AddEntry(std::move(result));
        });
    }
}

}  // namespace vuvad
