// The update task against a real local server, with signatures made at test time.
#include "update/updater.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <thread>

#include "bridge/api-proxy.h"
#include "minisign-keys.h"

namespace vespane::desktop {
namespace {

using nlohmann::json;
using testing_support::MinisignKeys;
using testing_support::read_file_text;
using testing_support::TempFolder;

// Answers the updater in place of a real dialog. Whatever `answer` holds is returned from offer(),
// and each message is kept in call order so that a test can compare the exact texts. restart()
// only counts, so the test process lives on after an install.
struct RecordingUi : UpdateUi {
    bool answer = true;
    std::vector<std::string> offers, dones;
    int restarts = 0;
    bool offer(const std::string& message) override {
        offers.push_back(message);
        return answer;
    }
    void done(const std::string& message) override { dones.push_back(message); }
    void restart() override { ++restarts; }
};

// The literal is split after the escape because a hex escape takes in as many hex digits as
// follow: written in one piece, the E of ELF would be read as part of \x7f. Both programs begin
// with the four ELF magic bytes, which sets them apart from the "just text" download refused
// further down.
const std::string kOldProgram =
    "\x7f"
    "ELF old program";
const std::string kNewProgram =
    "\x7f"
    "ELF new program";

// Each test gets its own key pair, folder, server and program file, so nothing carries over
// between tests. A test sets the manifest, download and signature, calls run(), then looks at the
// outcome, at what m_ui recorded and at the file on disk.
class UpdaterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_keys.ok()) << "the minisign program is needed";
        // An empty m_manifest stands for a service without a manifest and answers 404; a test that
        // never calls offer() or sets the string gets that answer.
        m_server.Get("/updates/linux-x86_64/latest.json",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         m_manifest_accept = req.get_header_value("Accept");
                         if (m_manifest.empty())
                             res.status = 404;
                         else
                             res.set_content(m_manifest, "application/json");
                     });
        // httplib decodes the path before it matches the route, so the pattern holds a plain space
        // although the client asks for vespane%202.5.0. Both names serve the same m_download.
        m_server.Get(R"(/files/(new|vespane 2\.5\.0))",
                     [this](const httplib::Request&, httplib::Response& res) {
                         ++m_downloads;
                         res.set_content(m_download, "application/octet-stream");
                     });
        m_server.Get("/files/broken",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // The system picks a free port, so test runs side by side don't collide. It has to be
        // known before base() is called below, since base() builds its text from m_port.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        // listen_after_bind() blocks until the server is stopped, hence the thread. The wait that
        // follows makes sure the server is running before a test sends a request or TearDown stops
        // it.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        m_settings.service_base_url = base();
        m_settings.public_key = m_keys.public_key();
        m_settings.current_version = "2.4.4";
        m_settings.platform = "linux-x86_64";
        m_settings.executable = m_folder.path() / "vespane";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the mode is changed and before the updater reads the file.
        std::ofstream(m_settings.executable, std::ios::binary) << kOldProgram;
        // The install test expects to find this same mode on the new program, which shows that the
        // replacement stays executable.
        chmod(m_settings.executable.c_str(), 0755);
        m_client = HttpClient::create({desktop_user_agent(), nullptr, 10}).value();
    }

    void TearDown() override {
        m_client.reset();
        // stop() makes listen_after_bind() return, which lets the thread end. Joining first would
        // wait forever.
        m_server.stop();
        m_thread.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // A manifest offering `version` with a platform entry for this build, stating the file's
    // size when given.
    void offer(const std::string& version, const std::string& file_path = "/files/new",
               std::optional<std::uint64_t> size = std::nullopt) {
        // The entry copies m_signature as it is now, so a test that changes the signature must do
        // so before calling offer().
        json entry = {{"url", base() + file_path}, {"signature", m_signature}};
        // Without a size the field is left out altogether; a null there would make the parser
        // refuse the manifest, as the UpdateManifest test shows.
        if (size) entry["size"] = *size;
        m_manifest = json{{"version", version},
                          {"notes", "fixes"},
                          {"pub_date", "2026-12-01T00:00:00Z"},
                          {"platforms", {{"linux-x86_64", entry}}}}
                         .dump();
    }

    // Runs the whole task on the test's thread and returns when it is over, so the members can be
    // checked right after it.
    UpdateOutcome run() { return run_update_task(m_settings, *m_client, m_ui); }
    // Reads the file anew on each call, so it shows what is installed now and not what SetUp
    // wrote.
    std::string program() { return read_file_text(m_settings.executable); }

    MinisignKeys m_keys;
    TempFolder m_folder;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_manifest, m_manifest_accept;
    // Atomic because the handler counts on a server thread while the test reads it on its own.
    std::atomic<int> m_downloads{0};
    std::string m_download = kNewProgram;
    // Members are initialised in the order they are declared, so this must stay below m_keys,
    // which does the signing. The signed comment names version 2.5.0 and the file "new", matching
    // the defaults of offer(); a test that offers another version or path needs a signature of its
    // own.
    std::string m_signature = m_keys.sign(kNewProgram, "version:2.5.0 file:new");
    UpdateSettings m_settings;
    std::unique_ptr<HttpClient> m_client;
    RecordingUi m_ui;
};

TEST_F(UpdaterTest, InstallsAVerifiedNewerVersionAndRestarts) {
    offer("2.5.0");
    EXPECT_EQ(run(), UpdateOutcome::Installed);
    EXPECT_EQ(m_manifest_accept, "application/json");
    EXPECT_EQ(m_ui.offers, std::vector<std::string>{
                               "Vespane 2.5.0 is available (you have 2.4.4). Install it now?"});
    EXPECT_EQ(m_ui.dones, std::vector<std::string>{"Update installed. Vespane will now restart."});
    EXPECT_EQ(m_ui.restarts, 1);
    // The program is replaced under its own path, so the restart finds the new one where the old
    // one was.
    EXPECT_EQ(program(), kNewProgram);
    struct stat info {};
    ASSERT_EQ(stat(m_settings.executable.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // Counts the folder's entries. One means that only the program is left, with no download or
    // backup beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1);
}

TEST_F(UpdaterTest, NoDialogWithoutANewerValidOffer) {
    // In order: no manifest, text that isn't JSON, the installed version, an older one, a version
    // that can't be parsed, an offer for another platform only, and an offer without a signature.
    const std::string manifests[] = {
        "",  // 404
        "not json",
        json{{"version", "2.4.4"}, {"url", base() + "/files/new"}, {"signature", m_signature}}
            .dump(),
        json{{"version", "2.3.9"}, {"url", base() + "/files/new"}, {"signature", m_signature}}
            .dump(),
        json{{"version", "banana"}, {"url", base() + "/files/new"}, {"signature", m_signature}}
            .dump(),
        json{{"version", "2.5.0"},
             {"platforms", {{"windows-x86_64", {{"url", "u"}, {"signature", "s"}}}}}}
            .dump(),
        json{{"version", "2.5.0"}, {"url", base() + "/files/new"}}.dump(),
    };
    for (const std::string& manifest : manifests) {
        m_manifest = manifest;
        // The exact outcome is left open here, since the point is what the user notices: no
        // question, and the old program still in place.
        EXPECT_NE(run(), UpdateOutcome::Installed) << manifest;
    }
    EXPECT_TRUE(m_ui.offers.empty());
    EXPECT_EQ(program(), kOldProgram);
}

TEST_F(UpdaterTest, TopLevelUrlAndSignatureServeWhenThereAreNoPlatforms) {
    m_manifest =
        json{{"version", "2.5.0"}, {"url", base() + "/files/new"}, {"signature", m_signature}}
            .dump();
    EXPECT_EQ(run(), UpdateOutcome::Installed);
    EXPECT_EQ(program(), kNewProgram);
}

TEST_F(UpdaterTest, LaterLeavesEverythingAsItWasAndTheNextStartOffersAgain) {
    offer("2.5.0");
    m_ui.answer = false;
    EXPECT_EQ(run(), UpdateOutcome::Declined);
    // The second run must ask again, so a refusal may not be remembered. That is why two offers
    // are expected below.
    EXPECT_EQ(run(), UpdateOutcome::Declined);
    EXPECT_EQ(m_ui.offers.size(), 2u);
    EXPECT_TRUE(m_ui.dones.empty());
    EXPECT_EQ(program(), kOldProgram);
}

TEST_F(UpdaterTest, NothingIsInstalledWhenTheDownloadFailsVerification) {
    struct Case {
        const char* name;
        std::string download;
        std::string signature;
        std::string path;
    };
    // A second, valid key pair: its signatures are well formed but don't match the public key in
    // m_settings.
    MinisignKeys other;
    ASSERT_TRUE(other.ok());
    // Each case breaks one thing. The broken path is signed with "file:broken", so that its
    // comment fits the URL and the failure comes from the 500 answer. The last case is correctly
    // signed and fails only because its content is no program.
    const Case cases[] = {
        {"altered file", kNewProgram + "!", m_signature, "/files/new"},
        {"other key", kNewProgram, other.sign(kNewProgram, "version:2.5.0 file:new"), "/files/new"},
        {"not a signature", kNewProgram, "nonsense", "/files/new"},
        {"server error", kNewProgram, m_keys.sign(kNewProgram, "version:2.5.0 file:broken"),
         "/files/broken"},
        {"signed but not a program", "just text",
         m_keys.sign("just text", "version:2.5.0 file:new"), "/files/new"},
    };
    for (const Case& c : cases) {
        m_download = c.download;
        m_signature = c.signature;
        // Comes after m_signature is set, because offer() writes the signature into the manifest.
        offer("2.5.0", c.path);
        EXPECT_EQ(run(), UpdateOutcome::Failed) << c.name;
        EXPECT_EQ(program(), kOldProgram) << c.name;
    }
    EXPECT_TRUE(m_ui.dones.empty());
    EXPECT_EQ(m_ui.restarts, 0);
    // One entry left after all the refusals: no rejected download stays in the program's folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1);
}

// The download goes to a file, never past the size the offer states nor past the ceiling, and
// its signature is checked from that file; a refused one leaves nothing behind.
TEST_F(UpdaterTest, DownloadsStopAtTheStatedSizeAndTheCeiling) {
    // kNewProgram is 16 bytes long, so this is 1016: under the 4096 ceiling, over the 512 one, and
    // far more than a stated size of 16.
    const std::string longer = kNewProgram + std::string(1000, 'x');
    struct Case {
        const char* name;
        std::string download;
        std::optional<std::uint64_t> size;
        bool legacy_signature;
        std::uint64_t ceiling;
        UpdateOutcome outcome;
        int offers;
    };
    // With a stated size, the download must match it exactly: 1016 bytes against a stated 16 fail,
    // and so do 16 against a stated 17. When 1016 is stated under a ceiling of 512, the manifest
    // alone is enough to refuse, so the user isn't asked. Without a stated size the excess shows
    // only during the download, after one offer.
    const Case cases[] = {
        {"the stated size", kNewProgram, kNewProgram.size(), false, 4096, UpdateOutcome::Installed,
         1},
        {"a legacy signature", kNewProgram, std::nullopt, true, 4096, UpdateOutcome::Installed, 1},
        {"more than stated", longer, kNewProgram.size(), false, 4096, UpdateOutcome::Failed, 1},
        {"less than stated", kNewProgram, kNewProgram.size() + 1, false, 4096,
         UpdateOutcome::Failed, 1},
        {"past the ceiling", longer, std::nullopt, false, 512, UpdateOutcome::Failed, 1},
        {"stated past the ceiling", longer, longer.size(), false, 512, UpdateOutcome::Failed, 0},
    };
    for (const Case& c : cases) {
        // An earlier case may have installed the new program, so the old one is put back before
        // each run.
        std::ofstream(m_settings.executable, std::ios::binary | std::ios::trunc) << kOldProgram;
        m_download = c.download;
        // Signs the very bytes that are served, so that a refusal can come only from the size or
        // the ceiling and not from the signature.
        m_signature = m_keys.sign(c.download, "version:2.5.0 file:new", c.legacy_signature);
        m_settings.max_download_bytes = c.ceiling;
        // Offers pile up over the runs of one test; clearing them makes the count below that of
        // this case.
        m_ui.offers.clear();
        offer("2.5.0", "/files/new", c.size);
        EXPECT_EQ(run(), c.outcome) << c.name;
        EXPECT_EQ(m_ui.offers.size(), static_cast<size_t>(c.offers)) << c.name;
        EXPECT_EQ(program(), c.outcome == UpdateOutcome::Installed ? c.download : kOldProgram)
            << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1)
            << c.name;
    }
    // The default ceiling must be at least 64 MiB: 64 << 20 is 67,108,864 bytes.
    EXPECT_GE(UpdateSettings{}.max_download_bytes, std::uint64_t{64} << 20);
}

TEST(UpdateManifest, StatesTheSizeAsANonNegativeInteger) {
    const json entry = {{"url", "https://svc.test/new"}, {"signature", "s"}};
    // Works on a copy of the entry, so one call's size doesn't reach the next.
    auto with_size = [&](json size) {
        json e = entry;
        e["size"] = size;
        return parse_update_manifest({{"version", "2.5.0"}, {"platforms", {{"p", e}}}}, "p");
    };
    EXPECT_EQ(with_size(123).value().size, std::optional<std::uint64_t>(123));
    // A missing size is allowed and comes out as nullopt, unlike a size of the wrong kind, which
    // fails the whole manifest.
    EXPECT_EQ(parse_update_manifest({{"version", "2.5.0"}, {"platforms", {{"p", entry}}}}, "p")
                  .value()
                  .size,
              std::nullopt);
    // Negative, fractional, text and null. None of them is rounded, converted or taken as missing.
    for (json bad : {json(-1), json(1.5), json("123"), json(nullptr)})
        EXPECT_FALSE(with_size(bad)) << bad.dump();
}

// The signature must vouch for the offered version and file: a genuinely signed older build
// offered as a newer version, or another file, is refused before the user is asked.
TEST_F(UpdaterTest, RefusesReleasesTheSignatureDoesNotVouchForBeforeAsking) {
    struct Case {
        const char* name;
        std::string version;
        std::string comment;
        std::string url;
        UpdateOutcome outcome;
    };
    // The URL's file name is "new" and the running version 2.4.4. The first three comments
    // disagree with the offer in version, in file name or by naming neither. The fourth comment
    // fits, but the URL is plain http on another host. The last one fits as well, yet a release
    // isn't moved to a pre-release, which counts as no update and not as a failure.
    const Case cases[] = {
        {"an older build offered as 9.9.9", "9.9.9", "version:2.0.0 file:new",
         base() + "/files/new", UpdateOutcome::Failed},
        {"another file", "2.5.0", "version:2.5.0 file:vespane-2.5.0", base() + "/files/new",
         UpdateOutcome::Failed},
        {"a comment naming nothing", "2.5.0", "release", base() + "/files/new",
         UpdateOutcome::Failed},
        {"plain http elsewhere", "2.5.0", "version:2.5.0 file:new",
         "http://updates.example/files/new", UpdateOutcome::Failed},
        {"a pre-release to a release", "2.5.0-rc.1", "version:2.5.0-rc.1 file:new",
         base() + "/files/new", UpdateOutcome::NoUpdate},
    };
    for (const Case& c : cases) {
        m_manifest = json{{"version", c.version},
                          {"url", c.url},
                          {"signature", m_keys.sign(kNewProgram, c.comment)}}
                         .dump();
        EXPECT_EQ(run(), c.outcome) << c.name;
    }
    EXPECT_TRUE(m_ui.offers.empty());
    // The refusals come before the file is requested, so they cost no download.
    EXPECT_EQ(m_downloads, 0);
    EXPECT_EQ(program(), kOldProgram);
}

TEST_F(UpdaterTest, TheFileNameIsTheUrlsLastSegmentPercentDecoded) {
    // The signed comment holds "vespane 2.5.0" with a space while the URL holds %20. Comparing the
    // names without decoding would refuse this release.
    m_manifest = json{{"version", "2.5.0"},
                      {"url", base() + "/files/vespane%202.5.0"},
                      {"signature", m_keys.sign(kNewProgram, "version:2.5.0 file:vespane 2.5.0")}}
                     .dump();
    EXPECT_EQ(run(), UpdateOutcome::Installed);
    EXPECT_EQ(program(), kNewProgram);
}

// Calls the check directly, without a server. The comment fits version and file name in each
// accepted case, so the URL alone decides.
TEST(CheckRelease, NeedsHttpsOrThisMachine) {
    const std::string comment = "version:2.5.0 file:vespane";
    for (const char* url : {"https://svc.test/u/vespane", "http://127.0.0.1:8080/u/vespane",
                            "http://localhost/u/vespane"})
        EXPECT_TRUE(check_release({"2.5.0", url, ""}, comment, "2.4.4")) << url;
    // Plain http to another host, a scheme other than http and https, a path that ends in a slash
    // and so names no file, and text without a scheme or host.
    for (const char* url : {"http://svc.test/u/vespane", "ftp://svc.test/u/vespane",
                            "https://svc.test/u/", "vespane"})
        EXPECT_FALSE(check_release({"2.5.0", url, ""}, comment, "2.4.4")) << url;
}

TEST_F(UpdaterTest, FailsSilentlyWithoutKeyServiceOrWritableProgram) {
    offer("2.5.0");
    // Each part changes one field in its own copy of the settings, so that the failures don't mix.
    UpdateSettings no_key = m_settings;
    no_key.public_key = "";
    EXPECT_EQ(run_update_task(no_key, *m_client, m_ui), UpdateOutcome::Failed);
    // Without a key no signature could be checked, so the user must not be asked at all.
    EXPECT_TRUE(m_ui.offers.empty());

    UpdateSettings unreachable = m_settings;
    unreachable.service_base_url = "http://127.0.0.1:1";
    EXPECT_EQ(run_update_task(unreachable, *m_client, m_ui), UpdateOutcome::Failed);
    EXPECT_TRUE(m_ui.offers.empty());

    UpdateSettings missing = m_settings;
    // The folder "gone" doesn't exist, so the new program can't be put there. No message of
    // success may appear, and the real program stays untouched.
    missing.executable = m_folder.path() / "gone" / "vespane";
    EXPECT_EQ(run_update_task(missing, *m_client, m_ui), UpdateOutcome::Failed);
    EXPECT_TRUE(m_ui.dones.empty());
    EXPECT_EQ(program(), kOldProgram);
}

TEST(UpdateSettingsTest, DefaultsComeFromTheBuild) {
    UpdateSettings settings = default_update_settings("https://svc.test", "key");
    EXPECT_EQ(settings.service_base_url, "https://svc.test");
    EXPECT_EQ(settings.public_key, "key");
    // This value is fixed here and must change together with the build's version. The other
    // updater tests set their own current version in SetUp and don't depend on it.
    EXPECT_EQ(settings.current_version, "2.4.4");
    EXPECT_EQ(settings.platform, "linux-x86_64");
    EXPECT_TRUE(std::filesystem::exists(settings.executable));
}

}  // namespace
}  // namespace vespane::desktop
