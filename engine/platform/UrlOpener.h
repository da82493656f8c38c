#pragma once
#include <functional>
#include <string>

namespace vuvad {

// Opens an address with the platform's handler: on Android the host's activity, on the desktop
// xdg-open when it is on PATH (otherwise the address is only logged). False when nothing took it.
bool OpenURL(const std::string& url);

// Replaces the platform handler (tests); an empty function restores it.
void SetUrlHandler(std::function<bool(const std::string& url)> handler);

}  // namespace vuvad
