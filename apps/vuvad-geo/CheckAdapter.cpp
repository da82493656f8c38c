/*
 * Holds the adapter list in a function static, ready whenever static registrars run.
 */
#include "apps/vuvad-geo/CheckAdapter.h"

std::vector<CheckAdapter>& CheckAdapters() {
    static std::vector<CheckAdapter> adapters;
    return adapters;
}
