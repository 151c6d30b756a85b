// Fixed values of the desktop program; its version and the service's address are chosen when it
// is built (CMake cache variables VESPANE_VERSION, VESPANE_SERVICE_URL). The update key is
// embedded per program: see platform/embedded-resources.h.
#pragma once

#include <string_view>

namespace vespane::desktop {

inline constexpr std::string_view kProductName = "Vespane";
inline constexpr std::string_view kBundleIdentifier = "com.vespane.desktop";
/// Target and architecture of this build, as update manifests name them.
inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

/// The version of this build, e.g. "2.4.4".
std::string_view product_version();

/// The service's base URL built into the program (VESPANE_SERVICE_URL replaces it at start).
std::string_view built_in_service_url();

}  // namespace vespane::desktop
