/*
 * Declares the one entry point that registers the misc types.
 */
#pragma once

namespace game::misc {
void RegisterMiscTypes();
}
