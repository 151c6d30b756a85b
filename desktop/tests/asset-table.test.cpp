// The embedded table built from the fixture site by the real embedder tool.
#include "app/asset-table.h"

#include <gtest/gtest.h>

namespace vespane::desktop {
namespace {

// The keys are compared in table order without sorting them here, so the test also fixes the byte
// order: "." comes before letters, and "/icon.png" before "/index.html".
TEST(AssetTable, HoldsEveryFileKeyedByPathAndSorted) {
    std::vector<std::string> keys;
    for (const auto& asset : embedded_assets()) keys.emplace_back(asset.path);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"/.well-known/assetlinks.json", "/about.html", "/app.js",
                                        "/icon.png", "/index.html", "/privacy/index.html"}));
}

TEST(AssetTable, ResolvesWithFallbacks) {
    struct Case {
        const char* request;
        const char* key;  // nullptr: not found
    };
    // "/about" is found by adding ".html", "/privacy" by adding "/index.html", and "app.js" by
    // adding the leading slash. The query and fragment are dropped before the lookup. Letter case
    // matters, so "/APP.JS" is not found.
    const Case cases[] = {
        {"/index.html", "/index.html"},
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/about", "/about.html"},
        {"/privacy", "/privacy/index.html"},
        {"/privacy/", "/privacy/index.html"},
        {"/index.html?v=1#top", "/index.html"},
        {"app.js", "/app.js"},
        {"/missing", nullptr},
        {"/privacy/index", "/privacy/index.html"},
        {"/APP.JS", nullptr},
    };
    for (const Case& c : cases) {
        auto asset = resolve_asset(c.request);
        if (!c.key) {
            EXPECT_FALSE(asset) << c.request;
            continue;
        }
        // Stops the test here on a miss, because the next line dereferences the result.
        ASSERT_TRUE(asset) << c.request;
        EXPECT_EQ(asset->path, c.key) << c.request;
    }
}

TEST(AssetTable, ReturnsTheOriginalBytesAndContentType) {
    auto page = resolve_asset("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bytes, "<!doctype html><title>Fixture</title><p>home</p>\n");
    EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
    auto icon = resolve_asset("/icon.png");
    ASSERT_TRUE(icon);
    // These are the eight bytes of the PNG signature, which include a non-ASCII byte and both
    // line-ending styles, so any text conversion on the way would show.
    EXPECT_EQ(icon->bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(icon->content_type, "image/png");
    EXPECT_EQ(resolve_asset("/.well-known/assetlinks.json")->content_type, "application/json");
}

TEST(AssetTable, ContentTypesByKind) {
    struct Case {
        const char* path;
        const char* type;
    };
    // The extension is matched without regard to case ("/A.PNG"), unlike the path lookup above.
    // Only a dot in the last path segment counts, so "/dir.v2/noext" has no extension and gets the
    // generic binary type.
    const Case cases[] = {
        {"/a.js", "text/javascript; charset=utf-8"},
        {"/a.css", "text/css; charset=utf-8"},
        {"/a.svg", "image/svg+xml"},
        {"/a.json", "application/json"},
        {"/sitemap.xml", "application/xml"},
        {"/manifest.webmanifest", "application/manifest+json"},
        {"/robots.txt", "text/plain; charset=utf-8"},
        {"/f.woff2", "font/woff2"},
        {"/A.PNG", "image/png"},
        {"/noext", "application/octet-stream"},
        {"/dir.v2/noext", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

// The path matches the only entry in the table passed in, so the miss can come only from its
// contents: the four bytes cannot be turned back into a file, and the caller gets an empty result
// instead of partial data.
TEST(AssetTable, DamagedEntryIsNotFoundRatherThanGarbage) {
    static const unsigned char kGarbage[] = {1, 2, 3, 4};
    const EmbeddedAsset table[] = {{"/index.html", kGarbage, sizeof kGarbage, 10}};
    EXPECT_FALSE(resolve_asset(table, "/index.html"));
}

}  // namespace
}  // namespace vespane::desktop
