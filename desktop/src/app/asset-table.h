// The page files embedded in the program, Brotli-compressed and keyed by their path from the
// site root ("/index.html"). The table is generated at build time by tools/embed-assets.cpp
// through the CMake function vespane_embed_assets(TARGET <target> DIR <folder>).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vespane::desktop {

struct EmbeddedAsset {
    std::string_view path;      // from the site root, beginning with "/"
    const unsigned char* data;  // Brotli stream
    std::size_t size;
    std::size_t original_size;
};

/// The table of the program being built, sorted by path. Defined by the generated source, so
/// only a target that called vespane_embed_assets may use it.
std::span<const EmbeddedAsset> embedded_assets();

struct Asset {
    std::string path;          // the table key that answered
    std::string content_type;  // for the Content-Type header
    std::string bytes;         // decompressed
};

/// The content type for a file name by its extension ("text/html; charset=utf-8",
/// "image/png", ...; "application/octet-stream" for unknown kinds).
std::string_view content_type_for(std::string_view path);

/// Looks a request path up in a table: the path itself, then the path with ".html" added,
/// then the folder's "index.html" ("/privacy" and "/privacy/" both find
/// "/privacy/index.html"). A query or fragment is ignored. Nothing when no entry matches or
/// the entry does not decompress.
std::optional<Asset> resolve_asset(std::span<const EmbeddedAsset> table, std::string_view path);

/// The same lookup in the program's own table.
inline std::optional<Asset> resolve_asset(std::string_view path) {
    return resolve_asset(embedded_assets(), path);
}

}  // namespace vespane::desktop
