#pragma once

namespace GameData::MyScripts {
// Registers the components of the merge levels' finales.
void RegisterFinalesTypes();
}
