// The Range header of a file request: one range is honoured, anything else gets the whole file.
#pragma once

#include <cstdint>
#include <string_view>

namespace vespane::server {

struct ByteRangeAnswer {
    enum Kind { kWhole, kPart, kUnsatisfiable } kind = kWhole;
    uint64_t offset = 0;
    uint64_t length = 0;
};

/// What to send for `range` (the header's value, or empty) on a file of `size` bytes: one
/// satisfiable "bytes=" range gives that part; a range that starts past the end is
/// unsatisfiable; several ranges, or a value that cannot be read, give the whole file. Serving
/// one range at most keeps an answer no larger than the file.
ByteRangeAnswer answer_range(std::string_view range, uint64_t size);

}  // namespace vespane::server
