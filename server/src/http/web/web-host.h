// Serves the built pages and the update files.
#pragma once

#include <filesystem>
#include <string>

#include "http/message.h"

namespace vespane::server {

struct WebHostFolders {
    std::filesystem::path web_root;
    std::filesystem::path updates;
};

/// Answers a GET or HEAD for a path outside /api/: "/" is index.html, /shared/<token> is
/// shared.html, a folder answers with its index.html (so /privacy and /privacy/ both work),
/// /updates/... comes from the updates folder; everything else is a file of the web root or 404.
/// A single byte range is honoured (206, or 416 past the end); large files are sent from disk.
void serve_web_file(const WebHostFolders& folders, const Request& req, Response& res);

/// The Content-Type for a file name.
std::string content_type_for(const std::filesystem::path& file);

/// The Cache-Control value for a request path: a year for hashed /assets/, none for the pages
/// and the service worker.
std::string cache_control_for(const std::string& request_path);

}  // namespace vespane::server
