// The update task: manifest, offer, download, verification, installation and restart.
#include "update/updater.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "app/atomic-file.h"
#include "app/build-settings.h"
#include "http/url.h"
#include "update/minisign.h"
#include "update/version.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;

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
    settings.current_version = std::string(product_version());
    settings.platform = std::string(kUpdatePlatform);
    std::error_code ignored;  // an unknown executable makes the install step fail, silently
    settings.executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return settings;
}

Result<UpdateOffer> parse_update_manifest(const json& manifest, std::string_view platform) {
    auto version = text_field(manifest, "version");
    if (!version) return version.error();
    if (!parse_version(version.value())) return Error{"manifest version is not a semantic version"};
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

Result<void> check_release(const UpdateOffer& offer, std::string_view trusted_comment,
                           std::string_view current_version) {
    auto url = parse_url(offer.url);
    if (!url) return url.error();
    if (!url.value().is_https() && !is_loopback_host(url.value().host))
        return Error{"update URL must use https: " + offer.url};
    const std::string& path = url.value().path;
    std::string file_name = percent_decode(path.substr(path.rfind('/') + 1));
    if (file_name.empty()) return Error{"update URL names no file: " + offer.url};
    if (trusted_comment != "version:" + offer.version + " file:" + file_name)
        return Error{"the signature does not vouch for " + offer.version + " as " + file_name};
    if (!is_offered_update(offer.version, current_version))
        return Error{offer.version + " is not an update for " + std::string(current_version)};
    return {};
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
    json manifest = json::parse(manifest_text.value(), nullptr, false);
    auto offer = parse_update_manifest(manifest, settings.platform);
    if (!offer) return UpdateOutcome::Failed;
    if (!is_offered_update(offer.value().version, settings.current_version))
        return UpdateOutcome::NoUpdate;
    auto vouched = verify_trusted_comment(offer.value().signature, key.value());
    if (!vouched || !check_release(offer.value(), vouched.value(), settings.current_version))
        return UpdateOutcome::Failed;

    if (!ui.offer(offer_message(offer.value().version, settings.current_version)))
        return UpdateOutcome::Declined;

    auto file = fetch(client, offer.value().url, "application/octet-stream");
    if (!file) return UpdateOutcome::Failed;
    auto verified = verify_minisign(file.value(), offer.value().signature, key.value());
    if (!verified || !check_release(offer.value(), verified.value(), settings.current_version))
        return UpdateOutcome::Failed;
    if (!file.value().starts_with("\x7f"
                                  "ELF"))
        return UpdateOutcome::Failed;
    if (settings.executable.empty() || !replace_executable(settings.executable, file.value()))
        return UpdateOutcome::Failed;

    ui.done(done_message());
    ui.restart();
    return UpdateOutcome::Installed;
}

}  // namespace vespane::desktop
