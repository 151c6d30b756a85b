// A request as the routes see it and the answer they build, apart from the wire format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vespane::server {

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // percent-decoded, without the query
    std::string body;
    std::string client;      // the client's address (the proxy's X-Forwarded-For when trusted)
    std::string path_param;  // the part of the path after a prefix route, e.g. a share token
    std::vector<std::pair<std::string, std::string>> headers;

    /// The first header with this name (compared without case), or nothing.
    std::optional<std::string_view> header(std::string_view name) const;
};

/// Part of a file sent as the body without reading it into memory.
struct FileSlice {
    std::string path;
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<FileSlice> file;  // when set, the body is this slice instead of `body`
    bool close = false;             // end the connection after this answer

    void set_header(std::string name, std::string value);
    /// The first header with this name (compared without case), or nothing.
    std::optional<std::string_view> header(std::string_view name) const;
};

}  // namespace vespane::server
