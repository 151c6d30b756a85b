// Files compiled into the program by the build (see desktop/cmake/embed-file.cmake).
#pragma once

#include <string_view>

namespace vespane::desktop::platform {

/// desktop/bridge/fetch-bridge.js: the command bridge and the fetch bridge of the window.
extern const std::string_view kFetchBridgeScript;

/// web/public/favicon.svg, the pages' own icon: the window icon, drawn at 32 x 32.
extern const std::string_view kWindowIconSvg;

}  // namespace vespane::desktop::platform
