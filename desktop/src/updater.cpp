// The update task: manifest, offer, download, verification, installation and restart.
#include "updater.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "atomic-file.h"
#include "build-settings.h"
#include "minisign.h"
#include "version.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;

// Looks up the latest release for this platform, asks the user, and replaces the running program's
// file with the downloaded one. run_update_task drives it: the manifest is fetched and parsed into
// an offer, the version compared, consent obtained, then the file fetched into memory, verified
// and written over the executable. The helpers report errors as values, which the task turns into
// an outcome without showing them. The signature and ELF checks must stay ahead of
// replace_executable, which writes whatever bytes it is given.
Result<std::string> fetch(HttpClient& client, const std::string& url, const char* accept) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.default_accept = accept;
    auto response = client.send(request);
    if (!response) return response.error();
    int status = response.value().status;
    if (status < 200 || status > 299)
        return Error{"Download request failed with status: " + std::to_string(status)};
    return std::move(response.value().body);
}

Result<std::string> text_field(const json& object, const char* name) {
    // Checking for an object first lets an array, a string or failed JSON end in this error and
    // not in an exception.
    if (!object.is_object() || !object.contains(name) || !object[name].is_string())
        return Error{std::string("manifest has no ") + name};
    return object[name].get<std::string>();
}

Error errno_error(const std::string& what) { return Error{what + ": " + std::strerror(errno)}; }

}  // namespace

UpdateSettings default_update_settings(std::string service_base_url, std::string_view public_key) {
    UpdateSettings settings;
    settings.service_base_url = std::move(service_base_url);
    settings.public_key = std::string(public_key);
    settings.current_version = std::string(kProductVersion);
    settings.platform = std::string(kUpdatePlatform);
    std::error_code ignored;  // an unknown executable makes the install step fail, silently
    // On failure this gives an empty path, which run_update_task tests before it replaces
    // anything.
    settings.executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return settings;
}

Result<UpdateOffer> parse_update_manifest(const json& manifest, std::string_view platform) {
    auto version = text_field(manifest, "version");
    if (!version) return version.error();
    if (!parse_version(version.value())) return Error{"manifest version is not a semantic version"};
    // Selects where url and signature are read: the manifest itself, or the platform's entry when
    // "platforms" exists. The version always comes from the top level.
    const json* source = &manifest;
    if (manifest.contains("platforms")) {
        const json& platforms = manifest["platforms"];
        std::string key(platform);
        if (!platforms.is_object() || !platforms.contains(key))
            return Error{"manifest has no entry for " + key};
        source = &platforms[key];
    }
    auto url = text_field(*source, "url");
    if (!url) return url.error();
    auto signature = text_field(*source, "signature");
    if (!signature) return signature.error();
    return UpdateOffer{version.value(), url.value(), signature.value()};
}

std::string offer_message(std::string_view version, std::string_view current) {
    return std::string(kProductName) + " " + std::string(version) + " is available (you have " +
           std::string(current) + "). Install it now?";
}

std::string done_message() {
    return "Update installed. " + std::string(kProductName) + " will now restart.";
}

Result<void> replace_executable(const std::filesystem::path& executable, std::string_view bytes) {
    struct stat old {};
    if (stat(executable.c_str(), &old) != 0)
        return errno_error("cannot read " + executable.string());
    // The file-type bits are masked off and the old permissions kept, with owner read and execute
    // added so the program can be started: 0600 becomes 0700.
    return replace_file_atomically(executable, bytes, (old.st_mode & 07777) | S_IRUSR | S_IXUSR);
}

UpdateOutcome run_update_task(const UpdateSettings& settings, HttpClient& client, UpdateUi& ui) {
    // Every failure below ends the task without a word: updates never disturb the window.
    auto key = parse_minisign_public_key(settings.public_key);
    if (!key) return UpdateOutcome::Failed;
    auto manifest_text =
        fetch(client, settings.service_base_url + "/updates/" + settings.platform + "/latest.json",
              "application/json");
    if (!manifest_text) return UpdateOutcome::Failed;
    // Parsing without exceptions turns broken JSON into a discarded value, which
    // parse_update_manifest refuses because it is not an object.
    json manifest = json::parse(manifest_text.value(), nullptr, false);
    auto offer = parse_update_manifest(manifest, settings.platform);
    if (!offer) return UpdateOutcome::Failed;
    // Equal, older and unparsable versions all end here, before the user is asked anything.
    if (!is_newer_version(offer.value().version, settings.current_version))
        return UpdateOutcome::NoUpdate;

    if (!ui.offer(offer_message(offer.value().version, settings.current_version)))
        return UpdateOutcome::Declined;

    auto file = fetch(client, offer.value().url, "application/octet-stream");
    if (!file) return UpdateOutcome::Failed;
    // The signature covers the bytes held in memory, and those same bytes are installed below, so
    // nothing can change between check and use.
    if (!verify_minisign(file.value(), offer.value().signature, key.value()))
        return UpdateOutcome::Failed;
    // The literal is split because "E" is a hex digit and would be read as part of the \x7f
    // escape.
    if (!file.value().starts_with("\x7f"
                                  "ELF"))
        return UpdateOutcome::Failed;
    // The empty-path test must come first; it keeps replace_executable from being called without a
    // file to replace.
    if (settings.executable.empty() || !replace_executable(settings.executable, file.value()))
        return UpdateOutcome::Failed;

    ui.done(done_message());
    ui.restart();
    return UpdateOutcome::Installed;
}

}  // namespace vespane::desktop
