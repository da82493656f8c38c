/*
 * Makes a uniquely named directory with mkdtemp and removes the tree on destruction, ignoring
 * removal errors so that they do not throw out of the destructor.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace vuvad {

ScopedTempDir::ScopedTempDir(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-XXXXXX";
    // mkdtemp fills in the X characters in place, so pattern becomes the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory from " + pattern);
    path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vuvad
