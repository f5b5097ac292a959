// Books for the tests, made from a source file with the program's own book writer.
#pragma once

#include <filesystem>

#include "records/settings.h"

namespace soran::test {

// Converts the source file `source` into the book `book` with `settings`, as the conversion
// run does. Gives the pages written; 0 (and a test failure) when a file cannot be opened or
// the book cannot be written whole.
int write_test_book(const std::filesystem::path& source, const std::filesystem::path& book,
                    const Settings& settings = {});

}  // namespace soran::test
