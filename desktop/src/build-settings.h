// Fixed values of the desktop program, some of them chosen when it is built (CMake cache
// variables VESPANE_SERVICE_URL and VESPANE_UPDATE_PUBLIC_KEY).
#pragma once

#include <string_view>

namespace vespane::desktop {

inline constexpr std::string_view kProductName = "Vespane";
inline constexpr std::string_view kProductVersion = "2.4.4";
inline constexpr std::string_view kBundleIdentifier = "com.vespane.desktop";
/// Target and architecture of this build, as update manifests name them.
inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";

/// The service's base URL built into the program (VESPANE_SERVICE_URL replaces it at start).
std::string_view built_in_service_url();

/// The minisign public key for updates: the Base64 text of the two-line public-key file, or
/// the file's text itself. Empty when the build has none (updates are then never installed).
std::string_view built_in_update_public_key();

}  // namespace vespane::desktop
