/*
 * Sends preference reads and writes to a store object that lives in the host application. Each
 * accessor names a host method and packs its arguments, and one shared helper finds the store,
 * keeps it between calls and forwards the request. Reads convert the reply and hand the caller's
 * own value along as the fallback. Writing and Save are separate host calls: a put here is not
 * followed by an apply.
 */
#include "game/host/AppPreferences.h"

#include <optional>

#include "engine/platform/HostTransport.h"

namespace game::host {

using vuvad::Host;
using vuvad::HostObject;
using vuvad::HostResult;
using vuvad::HostValue;

namespace {
std::optional<HostObject>& Store() {
    static std::optional<HostObject> store;
    return store;
}

HostValue Forward(const std::string& method, std::vector<HostValue> args) {
    auto& t = Host::Transport();
    if (!Store()) {
        HostValue obj = t.CallStatic("com.vollmark.pref.AppPreferences", "getInstance", {t.CurrentActivity()});
        // Only a reply that holds an object is kept. Otherwise the slot stays empty, so a write is
        // dropped and the next call asks for the store again.
        if (auto* o = std::get_if<HostObject>(&obj)) Store() = *o;
        else return {};  // no host store here: every read gives its default
    }
    return t.Call(*Store(), method, args);
}
}  // namespace

std::string AppPreferences::GetString(const std::string& key, const std::string& value) {
    return HostResult(Forward("getString", {key, value}), value);
}
int AppPreferences::GetInt(const std::string& key, int value) { return HostResult(Forward("getInt", {key, value}), value); }
float AppPreferences::GetFloat(const std::string& key, float value) {
    return HostResult(Forward("getFloat", {key, value}), value);
}
bool AppPreferences::HasKey(const std::string& key) { return HostResult(Forward("contains", {key}), false); }
void AppPreferences::DeleteKey(const std::string& key) { Forward("remove", {key}); }
void AppPreferences::DeleteAll() { Forward("clear", {}); }
void AppPreferences::SetString(const std::string& key, const std::string& value) { Forward("putString", {key, value}); }
void AppPreferences::SetInt(const std::string& key, int value) { Forward("putInt", {key, value}); }
void AppPreferences::SetFloat(const std::string& key, float value) { Forward("putFloat", {key, value}); }
void AppPreferences::Save() { Forward("apply", {}); }
// The next call then runs getInstance again, on the transport current at that time.
void AppPreferences::Reset() { Store().reset(); }

}  // namespace game::host
