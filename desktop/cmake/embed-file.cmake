# Writes a C++ source that holds one file's bytes as a std::string_view constant.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<qualified name> -P embed-file.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${NAME}")
set(namespace "${CMAKE_MATCH_1}")
set(symbol "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} at build time.
#include <string_view>

namespace ${namespace} {
namespace {
constexpr char kBytes[] = {${bytes} '\\0'};
}
extern const std::string_view ${symbol};
const std::string_view ${symbol}(kBytes, sizeof(kBytes) - 1);
}  // namespace ${namespace}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
