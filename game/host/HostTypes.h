/*
 * Declares the one call that registers the host package's components.
 */
#pragma once

namespace game::host {
void RegisterHostTypes();
}
