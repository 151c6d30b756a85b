// Semantic versions (semver 2.0.0) and their precedence, for the update check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vespane::desktop {

struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> prerelease;  // dot-separated identifiers after "-"
};

/// Parses "MAJOR.MINOR.PATCH[-prerelease][+build]", with an optional leading "v". Numbers
/// have no leading zeros; build metadata is dropped (it has no precedence).
std::optional<SemanticVersion> parse_version(std::string_view text);

/// Precedence: negative, zero or positive as a is lower than, equal to or higher than b.
/// A pre-release is lower than its release; numeric identifiers compare as numbers and rank
/// below alphanumeric ones.
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

/// True when `offered` is a valid version higher than the valid version `current`.
bool is_newer_version(std::string_view offered, std::string_view current);

/// True when `offered` is newer than `current` and is a release, or `current` is itself a
/// pre-release: pre-releases are offered only to those already running one.
bool is_offered_update(std::string_view offered, std::string_view current);

}  // namespace vespane::desktop
