/*
 * Runs a table of Range headers against a 1000-byte size and compares the answers. The rows cover
 * open, suffix and overlong ranges, starts past the end, and headers that fall back to the whole
 * file, such as lists, reversed bounds, other units and a number too large for 64 bits.
 */
#include "http/web/byte-range.h"

#include <gtest/gtest.h>

namespace vespane::server {

TEST(ByteRange, OneRangeIsHonouredAndEverythingElseGetsTheWholeFile) {
    using K = ByteRangeAnswer::Kind;
    struct Case {
        const char* header;
        uint64_t size;
        K kind;
        uint64_t offset;
        uint64_t length;
    } cases[] = {
        {"", 1000, K::kWhole, 0, 0},
        {"bytes=0-99", 1000, K::kPart, 0, 100},
        {"bytes=900-", 1000, K::kPart, 900, 100},
        {"bytes=900-5000", 1000, K::kPart, 900, 100},
        {"bytes=-100", 1000, K::kPart, 900, 100},
        {"bytes=-5000", 1000, K::kPart, 0, 1000},
        {"bytes=1000-", 1000, K::kUnsatisfiable, 0, 0},
        {"bytes=-0", 1000, K::kUnsatisfiable, 0, 0},
        {"bytes=0-,0-,0-", 1000, K::kWhole, 0, 0},
        {"bytes=0-1,5-6", 1000, K::kWhole, 0, 0},
        {"bytes=5-1", 1000, K::kWhole, 0, 0},
        {"bytes=a-b", 1000, K::kWhole, 0, 0},
        {"bytes=-", 1000, K::kWhole, 0, 0},
        {"items=0-1", 1000, K::kWhole, 0, 0},
        {"bytes=99999999999999999999999-", 1000, K::kWhole, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        auto answer = answer_range(c.header, c.size);
        EXPECT_EQ(answer.kind, c.kind);
        // Offset and length are compared for partial answers alone; the zeros in the other rows
        // are fillers.
        if (c.kind == K::kPart) {
            EXPECT_EQ(answer.offset, c.offset);
            EXPECT_EQ(answer.length, c.length);
        }
    }
}

}  // namespace vespane::server
