#include "game/merge/ContactRelay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace GameData::MyScripts {

using namespace vuvad;

namespace {

Component* FindOn(GameObject* object, const TypeInfo& type, bool searchParents) {
    for (GameObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (auto& c : o->components())
            if (!c->IsPendingDestroy() && c->typeInfo() && c->typeInfo()->IsA(type)) return c.get();
        if (!searchParents) break;
    }
    return nullptr;
}

Component* FindInScene(const TypeInfo& type) {
    for (auto& o : Engine::Instance().objects()) {
        if (o->IsPendingDestroy() || !o->activeInHierarchy()) continue;
        if (Component* c = FindOn(o.get(), type, false)) return c;
    }
    return nullptr;
}

}  // namespace

void RelayCall::Describe(TypeBuilder<RelayCall>& t) {
    t.Field("on", &RelayCall::on)
        .Field("component", &RelayCall::component)
        .Field("operation", &RelayCall::operation)
        .Field("arg", &RelayCall::arg)
        .Field("boolArg", &RelayCall::boolArg)
        .Field("intArg", &RelayCall::intArg)
        .Field("floatArg", &RelayCall::floatArg)
        .Field("stringArg", &RelayCall::stringArg);
}

bool ContactRelay::Accepts(const GameObject& other) const {
    return (tagToDetect.empty() || other.CompareTag(tagToDetect)) && layersToDetect.Contains(other.layer());
}

void ContactRelay::OnTriggerEnter(Collider& other) {
    if (!onTrigger) return;
    GameObject* who = &other.gameObject();
    if (Rigidbody* body = other.attachedRigidbody()) who = &body->gameObject();
    if (Accepts(other.gameObject()) || Accepts(*who)) Relay(who);
}

void ContactRelay::OnCollisionEnter(const Collision& collision) {
    if (!onCollision) return;
    GameObject* who = collision.gameObject();
    if (who && Accepts(*who)) Relay(who);
}

void ContactRelay::Fire() { Relay(nullptr); }

void ContactRelay::Relay(GameObject* other) {
    if (once && fired) return;
    fired = true;
    Ref<GameObject> otherRef(other);
    for (const RelayCall& call : std::vector<RelayCall>(calls)) {
        const std::string where = "ContactRelay on '" + gameObject().name() + "': ";
        const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
        if (!type) {
            Log::Error(where + "unknown component type '" + call.component + "'");
            continue;
        }
        GameObject* onObject = &gameObject();
        bool parents = false;
        if (call.on == "other") {
            onObject = otherRef.get();
            parents = true;
        } else if (call.on != "self" && call.on != "scene") {
            Transform* child = transform().Find(call.on);
            onObject = child ? &child->gameObject() : nullptr;
        }
        if (call.on != "scene" && !onObject) continue;
        Component* target = call.on == "scene" ? FindInScene(*type) : FindOn(onObject, *type, parents);
        if (!target) {
            Log::Warning(where + "no '" + call.component + "' on " + call.on);
            continue;
        }
        Value value;
        ArgKind kind = ArgKind::None;
        if (call.arg == "bool") kind = ArgKind::Bool, value = Value(call.boolArg);
        else if (call.arg == "int") kind = ArgKind::Int, value = Value(call.intArg);
        else if (call.arg == "float") kind = ArgKind::Float, value = Value(call.floatArg);
        else if (call.arg == "string") kind = ArgKind::String, value = Value(call.stringArg);
        else if (call.arg == "other" || call.arg == "self") {
            GameObject* object = call.arg == "other" ? otherRef.get() : &gameObject();
            if (!object) continue;
            kind = ArgKind::Object;
            value = Value(object->handle());
        }
        const OperationInfo* op = target->typeInfo()->FindOperation(call.operation, kind);
        if (!op) {
            Log::Error(where + "'" + call.component + "' has no operation '" + call.operation + "' taking " +
                       ArgKindName(kind));
            continue;
        }
        op->call(*target, value);
    }
}

void ContactRelay::Describe(TypeBuilder<ContactRelay>& t) {
    t.Field("tagToDetect", &ContactRelay::tagToDetect)
        .Field("layersToDetect", &ContactRelay::layersToDetect)
        .Field("onTrigger", &ContactRelay::onTrigger)
        .Field("onCollision", &ContactRelay::onCollision)
        .Field("once", &ContactRelay::once)
        .Field("calls", &ContactRelay::calls)
        .Operation("Fire", &ContactRelay::Fire);
}

}  // namespace GameData::MyScripts
