// Static files of the web root and the updates folder.
#include "http/web/web-host.h"

#include <fstream>
#include <map>

#include "http/web/byte-range.h"
#include "http/web/safe-path.h"

namespace vespane::server {

namespace {
namespace fs = std::filesystem;

// Files up to this size are read into memory; larger ones (installers) are streamed.
constexpr uintmax_t kReadWholeLimit = 4 * 1024 * 1024;

bool starts_with(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Picks the file for a request path, with the fixed pages and the updates folder tried before the
// web root. The result may not exist or may be a folder, so serve_web_file still has to check it.
std::optional<fs::path> locate(const WebHostFolders& folders, const std::string& path) {
    if (path == "/") return folders.web_root / "index.html";
    if (path == "/shared" || starts_with(path, "/shared/")) return folders.web_root / "shared.html";
    // Nine is the length of "/updates/", so the rest is resolved relative to the updates folder.
    if (starts_with(path, "/updates/")) return resolve_under(folders.updates, path.substr(9));
    auto file = resolve_under(folders.web_root, path);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*file, ec)) return *file / "index.html";
    // Lets "/privacy" find "privacy.html" when there is no such file or folder. A path with an
    // extension gets no second try, so a missing "app.js" stays missing.
    if (!fs::exists(*file, ec) && !file->has_extension()) {
        fs::path html = *file;
        // Appends to the name itself; /= would look for ".html" inside a folder.
        html += ".html";
        if (fs::is_regular_file(html, ec)) return html;
    }
    return file;
}

void not_found(Response& res) {
    res.status = 404;
    res.set_header("Content-Type", "text/plain; charset=utf-8");
    res.body = "Not found\n";
}

// Reads `length` bytes at `offset` into the body, or reports failure.
bool read_slice(const fs::path& file, uint64_t offset, uint64_t length, Response& res) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    res.body.assign(static_cast<size_t>(length), '\0');
    in.read(res.body.data(), static_cast<std::streamsize>(length));
    // The stream is false if the file did not open or held fewer bytes than asked for, as when it
    // shrank after its size was read. The body is then not usable.
    return static_cast<bool>(in);
}

// The status, Content-Range and slice of the file to send for the request's Range header.
std::optional<FileSlice> choose_slice(const Request& req, const fs::path& file, uint64_t size,
                                      Response& res) {
    // Set before the range is examined, so whole, partial and 416 answers carry it alike.
    res.set_header("Accept-Ranges", "bytes");
    ByteRangeAnswer range = answer_range(req.header("Range").value_or(""), size);
    if (range.kind == ByteRangeAnswer::kUnsatisfiable) {
        res.status = 416;
        // The star stands in for the range that could not be given, and the size tells the client
        // what it may ask for.
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return std::nullopt;
    }
    if (range.kind == ByteRangeAnswer::kWhole) return FileSlice{file.string(), 0, size};
    res.status = 206;
    // The header names the last byte, not the length: offset 900 and length 100 of 1000 give
    // "bytes 900-999/1000". A partial answer has at least one byte, so the subtraction can't wrap.
    res.set_header("Content-Range", "bytes " + std::to_string(range.offset) + "-" +
                                        std::to_string(range.offset + range.length - 1) + "/" +
                                        std::to_string(size));
    return FileSlice{file.string(), range.offset, range.length};
}
}  // namespace

std::string content_type_for(const fs::path& file) {
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".wasm", "application/wasm"},
        {".sig", "text/plain; charset=utf-8"},
        {".minisig", "text/plain; charset=utf-8"},
    };
    auto it = kTypes.find(file.extension().string());
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string cache_control_for(const std::string& path) {
    // Tested first, so the long lifetime applies to everything below /assets/, whatever its
    // extension.
    if (starts_with(path, "/assets/")) return "public, max-age=31536000, immutable";
    if (starts_with(path, "/updates/")) return "no-cache";
    // A path without a dot, such as "/", "/privacy" or "/shared/abc", is taken for a page and is
    // revalidated on each use.
    if (path.ends_with(".html") || path.ends_with("/sw.js") || path.ends_with("/registerSW.js") ||
        path.ends_with(".webmanifest") || path.find('.') == std::string::npos)
        return "no-cache";
    return "public, max-age=3600";
}

void serve_web_file(const WebHostFolders& folders, const Request& req, Response& res) {
    auto file = locate(folders, req.path);
    std::error_code ec;
    // Also catches a folder without an index.html, for which locate returns a path that does not
    // exist.
    if (!file || !fs::is_regular_file(*file, ec)) return not_found(res);
    uintmax_t size = fs::file_size(*file, ec);
    if (ec) return not_found(res);
    res.set_header("Content-Type", content_type_for(*file));
    res.set_header("Cache-Control", cache_control_for(req.path));
    auto slice = choose_slice(req, *file, size, res);
    // The 416 status and its Content-Range are already set, so the answer goes out without file
    // content.
    if (!slice) return;
    // The limit applies to the slice, not the file: 100 bytes of a huge installer are read into
    // memory, while more than 4 MiB is left to be sent from disk.
    if (slice->length > kReadWholeLimit) {
        res.file = std::move(slice);
        return;
    }
    if (!read_slice(*file, slice->offset, slice->length, res)) {
        // Starting afresh removes the 206 status, Content-Range and Cache-Control set above, which
        // must not go out with a 404.
        res = Response{};
        not_found(res);
    }
}

}  // namespace vespane::server
