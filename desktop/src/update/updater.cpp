// The update task: manifest, offer, download, verification, installation and restart.
#include "update/updater.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/build-settings.h"
#include "http/url.h"
#include "update/minisign.h"
#include "update/staged-file.h"
#include "update/version.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;

// A manifest is a few hundred bytes; a longer answer is not one.
constexpr std::uint64_t kMaxManifestBytes = 64 << 10;

// Sends a GET; the body of a 2xx answer goes to `sink` when given.
Result<std::string> fetch(HttpClient& client, const std::string& url, const char* accept,
                          std::uint64_t max_bytes,
                          std::function<bool(std::string_view)> sink = nullptr) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.default_accept = accept;
    request.max_body_bytes = max_bytes;
    request.body_sink = std::move(sink);
    auto response = client.send(request);
    if (!response) return response.error();
    int status = response.value().status;
    // Only 2xx counts as success, so a 304 or an unfollowed redirect ends here as an error.
    if (status < 200 || status > 299)
        return Error{"Download request failed with status: " + std::to_string(status)};
    return std::move(response.value().body);
}

Result<std::string> text_field(const json& object, const char* name) {
    // The object test comes first, so a manifest that is an array, a plain string or failed JSON
    // gives this error instead of an exception from the lookup.
    if (!object.is_object() || !object.contains(name) || !object[name].is_string())
        return Error{std::string("manifest has no ") + name};
    return object[name].get<std::string>();
}

// Has three results: an absent size succeeds with an empty optional, a valid one succeeds with its
// value, and anything else, such as "12", 1.5 or null, is an error.
Result<std::optional<std::uint64_t>> size_field(const json& object) {
    if (!object.contains("size")) return std::optional<std::uint64_t>();
    const json& size = object["size"];
    // The signed read also refuses counts past the signed range: 9223372036854775808 turns
    // negative here, so what passes is at most 2^63 - 1.
    if (!size.is_number_integer() || size.get<std::int64_t>() < 0)
        return Error{"manifest size is not a byte count"};
    return std::optional<std::uint64_t>(size.get<std::uint64_t>());
}

// Reads errno itself, so it has to be called before another library call can overwrite the failed
// call's reason.
Error errno_error(const std::string& what) { return Error{what + ": " + std::strerror(errno)}; }

bool starts_as_elf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and counts as no program. The literal is split
    // because "E" is a hex digit and would otherwise be taken into the \x7f escape.
    return in.read(magic, sizeof magic) && std::string_view(magic, 4) ==
                                               "\x7f"
                                               "ELF";
}

// Renames the verified file over the executable, with the executable's permissions.
Result<void> install_over_executable(StagedFile& file, const std::filesystem::path& executable) {
    struct stat old {};
    if (stat(executable.c_str(), &old) != 0)
        return errno_error("cannot read " + executable.string());
    // The mask drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    // Owner read and execute are added so that the new program can be started: 0644 becomes 0744,
    // while 0755 stays as it is.
    return file.install((old.st_mode & 07777) | S_IRUSR | S_IXUSR);
}

// Downloads the offer's file beside the executable, at most its stated size, and checks that
// it is a program its signature vouches for; then it only waits to be installed.
Result<std::unique_ptr<StagedFile>> download_release(const UpdateSettings& settings,
                                                     const UpdateOffer& offer,
                                                     const MinisignPublicKey& key,
                                                     HttpClient& client) {
    // The unique_ptr owns the partial file from here on, so each early return below also deletes
    // it from the disk.
    auto staged = StagedFile::create(settings.executable);
    if (!staged) return staged.error();
    StagedFile& file = *staged.value();
    auto fetched = fetch(client, offer.url, "application/octet-stream",
                         offer.size.value_or(settings.max_download_bytes),
                         [&file](std::string_view bytes) { return file.append(bytes); });
    if (!fetched) return fetched.error();
    // The cap above stops a download that is too long; this catches one that ended too short.
    if (offer.size && file.size() != *offer.size)
        return Error{"the download is not the size its offer states"};
    auto verified = verify_minisign_file(file.path(), offer.signature, key);
    if (!verified) return verified.error();
    // Repeats the check made before the user was asked, now with the trusted comment that came out
    // of verifying the file itself.
    if (auto release = check_release(offer, verified.value(), settings.current_version); !release)
        return release.error();
    if (!starts_as_elf(file.path())) return Error{"the download is not a program"};
    return staged;
}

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
    // Only the form is checked; the text is kept as written. A manifest saying "v2.5.0" therefore
    // needs a trusted comment that says "version:v2.5.0", with the "v".
    if (!parse_version(version.value())) return Error{"manifest version is not a semantic version"};
    // Points at the object that holds url, signature and size: the manifest itself, or its entry
    // for this platform. The version is read from the top level in both cases.
    const json* source = &manifest;
    if (manifest.contains("platforms")) {
        const json& platforms = manifest["platforms"];
        std::string key(platform);
        // Once "platforms" exists there is no falling back to top-level fields, so a platform that
        // is not listed gets an error and not another platform's file.
        if (!platforms.is_object() || !platforms.contains(key))
            return Error{"manifest has no entry for " + key};
        source = &platforms[key];
    }
    auto url = text_field(*source, "url");
    if (!url) return url.error();
    auto signature = text_field(*source, "signature");
    if (!signature) return signature.error();
    auto size = size_field(*source);
    if (!size) return size.error();
    return UpdateOffer{version.value(), url.value(), signature.value(), size.value()};
}

Result<void> check_release(const UpdateOffer& offer, std::string_view trusted_comment,
                           std::string_view current_version) {
    auto url = parse_url(offer.url);
    if (!url) return url.error();
    if (!url.value().is_https() && !is_loopback_host(url.value().host))
        return Error{"update URL must use https: " + offer.url};
    const std::string& path = url.value().path;
    // The name is cut out before it is decoded, so an encoded slash stays inside it: "/dl/a%2Fb"
    // gives "a/b", not "b". A path that ends in "/" gives an empty name, refused below.
    std::string file_name = percent_decode(path.substr(path.rfind('/') + 1));
    if (file_name.empty()) return Error{"update URL names no file: " + offer.url};
    // The whole string must match, so extra words or another order are refused. Version 2.5.0 at
    // ".../dl/vespane" needs exactly "version:2.5.0 file:vespane". This ties the manifest's
    // unsigned version and file name to the signed comment.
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

// Goes from cheap checks to costly ones: the key, the manifest, the version, the signed comment
// and the stated size are settled before the user sees a question, and the file is fetched only
// after consent.
UpdateOutcome run_update_task(const UpdateSettings& settings, HttpClient& client, UpdateUi& ui) {
    // Every failure below ends the task without a word: updates never disturb the window.
    auto key = parse_minisign_public_key(settings.public_key);
    if (!key) return UpdateOutcome::Failed;
    auto manifest_text =
        fetch(client, settings.service_base_url + "/updates/" + settings.platform + "/latest.json",
              "application/json", kMaxManifestBytes);
    if (!manifest_text) return UpdateOutcome::Failed;
    // With exceptions switched off, broken JSON yields a discarded value, which is not an object,
    // so parse_update_manifest refuses it.
    json manifest = json::parse(manifest_text.value(), nullptr, false);
    auto offer = parse_update_manifest(manifest, settings.platform);
    if (!offer) return UpdateOutcome::Failed;
    // Comes before the signature check so that an offer which is not newer ends as NoUpdate and
    // not as Failed.
    if (!is_offered_update(offer.value().version, settings.current_version))
        return UpdateOutcome::NoUpdate;
    auto vouched = verify_trusted_comment(offer.value().signature, key.value());
    if (!vouched || !check_release(offer.value(), vouched.value(), settings.current_version))
        return UpdateOutcome::Failed;
    // An empty optional compares lower than a number, so an offer without a size passes here and
    // is limited during the download instead.
    if (offer.value().size > settings.max_download_bytes) return UpdateOutcome::Failed;

    if (!ui.offer(offer_message(offer.value().version, settings.current_version)))
        return UpdateOutcome::Declined;

    if (settings.executable.empty()) return UpdateOutcome::Failed;
    auto file = download_release(settings, offer.value(), key.value(), client);
    // `file` still owns the staged download here, so a failed installation removes it when the
    // function returns.
    if (!file || !install_over_executable(*file.value(), settings.executable))
        return UpdateOutcome::Failed;

    // done returns once the box is closed, so the user has read the message before restart ends
    // the process. The return below is reached only with a UI whose restart comes back.
    ui.done(done_message());
    ui.restart();
    return UpdateOutcome::Installed;
}

}  // namespace vespane::desktop
