#include "domain/support/verbatim-json-text.h"

#include <gtest/gtest.h>

#include <string>

namespace vespane::server {

// Every byte value at every place of a word and of the tail after it: the word-wide check must
// agree with the byte-by-byte rule wherever the byte falls.
TEST(VerbatimJsonText, ChecksEveryByteValueAtEveryPlace) {
    for (int value = 0; value < 256; ++value) {
        auto c = static_cast<unsigned char>(value);
        bool verbatim = c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
        for (size_t length : {1u, 7u, 8u, 13u, 24u}) {
            for (size_t at = 0; at < length; ++at) {
                std::string text(length, 'A');
                text[at] = static_cast<char>(c);
                EXPECT_EQ(is_verbatim_json_text(text), verbatim)
                    << "byte " << value << " at " << at << " of " << length;
            }
        }
    }
    EXPECT_TRUE(is_verbatim_json_text(""));
}

}  // namespace vespane::server
