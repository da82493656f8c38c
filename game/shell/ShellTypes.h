/*
 * Declares the single entry point that registers the shell types.
 */
#pragma once

namespace GameData::MyScripts {
void RegisterShellTypes();
}
