/*
 * Builds a temporary tree with a served root, a folder beside it and a link from one to the other,
 * then checks which request paths resolve. Allowed paths need not exist, but each result must
 * begin with the canonical root.
 */
#include "http/web/safe-path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace vespane::server {

namespace fs = std::filesystem;

TEST(SafePath, StaysInsideTheRoot) {
    fs::path base =
        fs::temp_directory_path() / ("vespane-safe-path-" + std::to_string(std::random_device{}()));
    fs::path root = base / "root";
    fs::create_directories(root / "assets");
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "secret") << "secret";
    // "/escape/secret" has only harmless segments, so it is refused only because the link is
    // resolved before the final check.
    fs::create_directory_symlink(base / "outside", root / "escape");
    fs::path real_root = fs::canonical(root);

    struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"/assets/app.js", true},
        {"/index.html", true},
        {"/privacy/", true},
        {"/.well-known/assetlinks.json", true},
        {"/../outside/secret", false},
        {"/assets/../../outside/secret", false},
        {"/./index.html", false},
        {"/..", false},
        {"/assets\\..\\..\\outside\\secret", false},
        {"/.git/config", false},
        {"/escape/secret", false},
        {"/C:/windows", false},
        {"/a\nb", false},
    };
    for (const auto& c : cases) {
        auto resolved = resolve_under(root, c.path);
        EXPECT_EQ(resolved.has_value(), c.allowed) << c.path;
        if (resolved) {
            EXPECT_EQ(resolved->string().rfind(real_root.string(), 0), 0u) << c.path;
        }
    }
    // The explicit length of 17 keeps the text after the NUL; a plain C string would end at
    // "/index.html" and be allowed.
    std::string nul_path("/index.html\0/../x", 17);
    EXPECT_FALSE(resolve_under(root, nul_path).has_value());
    fs::remove_all(base);
}

}  // namespace vespane::server
