// Files compiled into the program by the build (see desktop/cmake/embed-file.cmake).
#pragma once

#include <string_view>

namespace vespane::desktop::platform {

/// desktop/bridge/fetch-bridge.js: the command bridge and the fetch bridge of the window.
extern const std::string_view kFetchBridgeScript;

/// web/public/favicon.svg, the pages' own icon: the window icon, drawn at 32 x 32.
extern const std::string_view kWindowIconSvg;

/// The minisign public key updates must be signed with: the Base64 text of the two-line
/// public-key file, or the file's text itself. Each program embeds its own (the release build
/// the VESPANE_UPDATE_PUBLIC_KEY setting, the update tests a key made at build time); empty
/// when the build has none, and then no update is ever installed.
extern const std::string_view kUpdatePublicKey;

}  // namespace vespane::desktop::platform
