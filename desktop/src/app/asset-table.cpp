// Lookup, decompression and content types of the embedded page files.
#include "app/asset-table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

#include "vespane/ascii-text.h"

namespace vespane::desktop {
namespace {

// Answers a request path from a table of compressed page files. resolve_asset turns the path into
// up to three candidate keys, looks them up in order by binary search, and decompresses the first
// entry found, labelling it with a content type taken from the matched key. The table must be
// sorted by path in plain byte order, or the search can miss entries that exist. Nothing is
// cached, so each call decompresses again.
const EmbeddedAsset* find_exact(std::span<const EmbeddedAsset> table, std::string_view path) {
    auto it =
        std::lower_bound(table.begin(), table.end(), path,
                         [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
    return it != table.end() && it->path == path ? &*it : nullptr;
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
    std::string out(asset.original_size, '\0');
    size_t decoded = out.size();
    auto result = BrotliDecoderDecompress(asset.size, asset.data, &decoded,
                                          reinterpret_cast<uint8_t*>(out.data()));
    // The buffer is exactly the recorded length: a stream that yields more fails in the decoder,
    // and one that yields less is caught by the length comparison.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.original_size)
        return std::nullopt;
    return out;
}

}  // namespace

std::string_view content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kTypes = {{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".xml", "application/xml"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".wasm", "application/wasm"},
    }};
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    // Cutting at the last slash keeps folder dots out: "/v1.2/readme" has no extension.
    std::string_view name = path.substr(path.rfind('/') + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string extension = ascii_lower(name.substr(dot));
    for (const auto& [ext, type] : kTypes)
        if (extension == ext) return type;
    return "application/octet-stream";
}

std::optional<Asset> resolve_asset(std::span<const EmbeddedAsset> table, std::string_view path) {
    path = path.substr(0, path.find_first_of("?#"));
    std::string key = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
    std::string folder = key.ends_with('/') ? key : key + "/";
    for (const std::string& candidate : {key, key + ".html", folder + "index.html"}) {
        // For "/docs/" the second candidate would be "/docs/.html"; skipping it leads on to
        // "/docs/index.html".
        if (candidate.ends_with("/.html")) continue;
        const EmbeddedAsset* asset = find_exact(table, candidate);
        if (!asset) continue;
        auto bytes = decompress(*asset);
        // An entry that does not decompress ends the lookup, so a later candidate never answers in
        // its place.
        if (!bytes) return std::nullopt;
        return Asset{candidate, std::string(content_type_for(candidate)), std::move(*bytes)};
    }
    return std::nullopt;
}

}  // namespace vespane::desktop
