// The update task: once per start, ask the service for a newer signed version of the program,
// offer it, and on consent download, verify, install it over the program's own file, restart.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "http/http-client.h"
#include "vespane/result.h"

namespace vespane::desktop {

inline constexpr std::string_view kOfferTitle = "Update available";
inline constexpr std::string_view kInstallButton = "Install";
inline constexpr std::string_view kLaterButton = "Later";
inline constexpr std::string_view kDoneTitle = "Update complete";

/// What the task asks of the window. The task calls these on its worker thread; the shell
/// shows the native dialog on the window thread and blocks until it is answered. When the
/// window is gone (the program is closing), `offer` must return false at once.
struct UpdateUi {
    virtual ~UpdateUi() = default;
    /// The "Update available" information box with "Install" and "Later"; true for "Install".
    virtual bool offer(const std::string& message) = 0;
    /// The "Update complete" information box with one OK button; returns when it is closed.
    virtual void done(const std::string& message) = 0;
    /// Ends this process and starts the (now replaced) program again with the same arguments.
    virtual void restart() = 0;
};

/// The most an update's file may weigh, whatever its offer states (the program is a few MiB).
inline constexpr std::uint64_t kMaxUpdateBytes = std::uint64_t{256} << 20;

struct UpdateSettings {
    std::string service_base_url;      // the manifest is <base>/updates/<platform>/latest.json
    std::string public_key;            // minisign public key (see minisign.h for the forms)
    std::string current_version;       // the running version, e.g. "2.4.4"
    std::string platform;              // e.g. "linux-x86_64"
    std::filesystem::path executable;  // the program's own file, replaced by the update
    std::uint64_t max_download_bytes = kMaxUpdateBytes;
};

/// The settings for this process: the service at `service_base_url`, the program's public key,
/// the built-in version and platform, and the running executable (/proc/self/exe).
UpdateSettings default_update_settings(std::string service_base_url, std::string_view public_key);

struct UpdateOffer {
    std::string version;
    std::string url;
    std::string signature;
    std::optional<std::uint64_t> size{};  // the file's size in bytes, when the manifest states it
};

/// Reads a manifest: `version` (a semantic version), then `url`, `signature` and the optional
/// `size` (a non-negative integer) from `platforms[platform]` when `platforms` exists, else
/// from the top level.
Result<UpdateOffer> parse_update_manifest(const nlohmann::json& manifest,
                                          std::string_view platform);

/// Whether an offer may be installed over `current_version`, given the trusted comment its
/// signature vouches for: the URL uses https (or names this machine, for tests), the comment
/// is exactly "version:<offered version> file:<the URL's last path segment, percent-decoded>",
/// and that version is offered to the running one (see is_offered_update). Fails with why.
Result<void> check_release(const UpdateOffer& offer, std::string_view trusted_comment,
                           std::string_view current_version);

/// "Vespane 2.5.0 is available (you have 2.4.4). Install it now?"
std::string offer_message(std::string_view version, std::string_view current);
/// "Update installed. Vespane will now restart."
std::string done_message();

/// How a run ended (for tests; the shell ignores it: every failure is silent).
enum class UpdateOutcome { NoUpdate, Declined, Failed, Installed };

/// Runs the whole task on the calling (worker) thread with `client` (one without the cookie
/// jar; cancelling it at exit releases the task). Never throws; shows nothing on failure.
/// The update file is the new program itself: an ELF executable, signed with minisign, whose
/// trusted comment names its version and file (see check_release). The comment is checked
/// before the user is asked and again once the file is verified. The file is written beside the
/// executable as it arrives, never past the offer's size nor `max_download_bytes`, verified
/// from there and renamed over the executable with its permissions.
UpdateOutcome run_update_task(const UpdateSettings& settings, HttpClient& client, UpdateUi& ui);

}  // namespace vespane::desktop
