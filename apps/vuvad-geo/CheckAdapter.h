#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// How vuvad-geo drives one location check: which component to create, how to start it through its
// public entry, when it has finished, and what its outcome record is. Each check registers one
// adapter from its own source file with a static CheckAdapterRegistrar.
struct CheckAdapter {
    std::string key;  // "blocker", "consensus", "precise", "voting", "enhanced"
    // Registers the component type(s) and adds the component(s) to the object; returns the one the
    // settings file applies to.
    std::function<vuvad::Component*(vuvad::GameObject& host)> create;
    std::function<void(vuvad::Component& check)> start;
    std::function<bool(vuvad::Component& check)> finished;
    std::function<nlohmann::json(vuvad::Component& check)> outcome;
};

std::vector<CheckAdapter>& CheckAdapters();

struct CheckAdapterRegistrar {
    explicit CheckAdapterRegistrar(CheckAdapter adapter) { CheckAdapters().push_back(std::move(adapter)); }
};
