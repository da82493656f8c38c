/*
 * Builds game objects, attaches their components and carries active-state changes down the
 * transform tree. SetActive leads to RefreshActive, which updates one object, lets
 * ApplyActiveChange wake, enable or disable its components, then visits the children. Awake and
 * enable callbacks can change the same objects while this runs, so state is stored before a
 * callback and checked again after it. The awoken_ flag limits Awake to one call per component,
 * whether it comes from attaching or from a later activation.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace vuvad {

GameObject::GameObject(std::string name) {
    name_ = std::move(name);
    // The transform is added by hand rather than through AttachComponent, so it gets no Awake and
    // is not registered with the engine as a component. It is therefore marked as awoken and
    // started here.
    auto t = std::unique_ptr<Transform>(new Transform());
    transform_ = t.get();
    transform_->gameObject_ = this;
    transform_->typeInfo_ = TypeRegistry::Instance().Get<Transform>();
    transform_->awoken_ = transform_->started_ = true;
    transform_->frameHooks_ = 0;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* object = new GameObject(std::move(name));
    Engine::Instance().Register(object);
    if (parent) object->transform().SetParent(parent, false);
    return object;
}

bool GameObject::persistent() const {
    // Only the root's flag counts, so a child of a persistent root reports true although its own
    // flag is false.
    return const_cast<GameObject*>(this)->transform().root().gameObject().persistent_;
}

void GameObject::set_layer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    for (auto& c : components_) c->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    // Under a hidden parent only activeSelf_ changes; the components hear nothing until the parent
    // is shown.
    RefreshActive(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Ends the walk where nothing changes. When a parent is shown, a child whose own flag is off
    // stays hidden and its subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ApplyActiveChange(now);
    auto children = transform_->children();  // callbacks may re-parent
    // Passes the current flag, not `now`, because a callback may have switched this object again.
    // Children moved elsewhere meanwhile are skipped.
    for (Transform* child : children)
        if (child->parent() == transform_) child->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::ApplyActiveChange(bool nowActive) {
    Engine& engine = Engine::Instance();
    // Loops by index and rereads the size, since Awake may add components and reallocate the
    // vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c == transform_) continue;
        if (nowActive) {
            if (engine.awakeSuspended() || !activeInHierarchy_) continue;
            if (!c->awoken_) {
                // Set before the call, so a nested activation from inside Awake cannot run it
                // twice.
                c->awoken_ = true;
                c->Awake();
                if (!activeInHierarchy_) return;  // Awake hid the object
            }
            if (c->enabled_ && !c->IsPendingDestroy()) engine.SetEffectiveEnabled(*c, true);
        } else {
            engine.StopRoutinesOf(*c);
            engine.SetEffectiveEnabled(*c, false);
        }
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("AddComponent: type '" + type.name + "' cannot be created");
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c), &type, type.frameHooks);
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                                 std::uint8_t frameHooks) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->typeInfo_ = type;
    c->frameHooks_ = frameHooks;
    components_.push_back(std::move(component));
    Engine& engine = Engine::Instance();
    engine.RegisterComponent(c);
    // The component stays unawoken here; ApplyActiveChange wakes it when the object is next
    // activated.
    if (!activeInHierarchy_ || engine.awakeSuspended()) return;
    c->awoken_ = true;
    c->Awake();
    // Everything is tested again because Awake may have hidden the object, disabled the component
    // or destroyed it.
    if (activeInHierarchy_ && c->enabled_ && !c->IsPendingDestroy()) engine.SetEffectiveEnabled(*c, true);
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& o : Engine::Instance().objects())
        if (o->activeInHierarchy_ && !o->IsPendingDestroy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : Engine::Instance().objects())
        if (o->activeInHierarchy_ && !o->IsPendingDestroy() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : Engine::Instance().objects())
        if (o->activeInHierarchy_ && !o->IsPendingDestroy() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

void Destroy(Object* object, float delay) {
    // Does nothing without an engine, so calls made during shutdown do not reach for a missing
    // instance.
    if (!object || !Engine::Exists()) return;
    Engine::Instance().MarkForDestroy(*object, delay);
}

void DontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().persistent_ = true;
}

}  // namespace vuvad
