// The contract of the Store, as one table of cases run on each engine: SQLite in a temporary
// folder, and PostgreSQL in a database of its own in the test cluster (run by the PostgreSQL pass).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <random>

#include "server-process.h"
#include "store/postgres/postgres-store.h"
#include "store/sqlite/sqlite-store.h"
#include "store/store.h"

namespace vespane::server {

namespace {
namespace fs = std::filesystem;

/// Where the store under test keeps its data; removed with it.
class StoreEngine {
public:
    // Engines are destroyed through unique_ptr<StoreEngine>; without a virtual destructor the
    // derived clean-up would not run.
    virtual ~StoreEngine() = default;
    /// A store on this engine's data, with two connections.
    virtual std::unique_ptr<Store> open() = 0;
};

class SqliteEngine : public StoreEngine {
public:
    SqliteEngine()
        : m_dir(fs::temp_directory_path() /
                ("vespane-store-test-" + std::to_string(std::random_device{}()))) {
        // SQLite creates a missing database file but not its folder, so the folder has to exist
        // before open().
        fs::create_directories(m_dir);
    }
    ~SqliteEngine() override { fs::remove_all(m_dir); }
    std::unique_ptr<Store> open() override {
        return std::make_unique<SqliteStore>((m_dir / "db.sqlite3").string(), 2);
    }

private:
    fs::path m_dir;
};

// The database belongs to the engine, not to the stores it opens, so a store must be gone before
// its engine is destroyed.
class PostgresEngine : public StoreEngine {
public:
    explicit PostgresEngine(std::string cluster_folder) : m_database(std::move(cluster_folder)) {}
    std::unique_ptr<Store> open() override {
        return std::make_unique<PostgresStore>(m_database.url(), 2);
    }

private:
    testing::TestDatabase m_database;
};

// Holds a function rather than an engine: the cases are listed when the test program starts, while
// a folder or database is made only when SetUp calls make.
struct EngineCase {
    const char* name;
    /// Nothing when the engine cannot run here (PostgreSQL without the test cluster).
    std::unique_ptr<StoreEngine> (*make)();
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the struct's raw bytes.
void PrintTo(const EngineCase& engine, std::ostream* out) { *out << engine.name; }

std::unique_ptr<StoreEngine> make_sqlite() { return std::make_unique<SqliteEngine>(); }

std::unique_ptr<StoreEngine> make_postgres() {
    auto cluster = testing::test_cluster_folder();
    // A null engine is not a skip: SetUp asserts on it, so the Postgres cases fail where there is
    // no cluster folder.
    if (!cluster) return nullptr;
    return std::make_unique<PostgresEngine>(*cluster);
}
}  // namespace

// Runs each case on a new engine with empty data, so tests can reuse the same addresses and
// tokens. Times are small plain numbers handed in as `now`; no case here waits for a clock.
class StoreContract : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override {
        m_engine = GetParam().make();
        // On a null engine this leaves SetUp before open() is reached, and GoogleTest skips the
        // test body. TearDown still runs, where resetting the empty pointers does nothing.
        ASSERT_TRUE(m_engine) << "needs the PostgreSQL test cluster (VESPANE_TEST_POSTGRES_STATE)";
        m_store = m_engine->open();
    }
    void TearDown() override {
        // Store before engine: the engine's destructor takes away the data the store still has
        // open.
        m_store.reset();
        m_engine.reset();
    }

    int64_t add_account(const std::string& key, const std::string& session_hash = "s") {
        NewAccount a{key, key, "Anna", "hash", "salt", 1};
        auto id = m_store->create_account(a, {"v-" + key, 1000}, {session_hash + key, 1000});
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    std::unique_ptr<StoreEngine> m_engine;
    std::unique_ptr<Store> m_store;
};

TEST_P(StoreContract, TakenEmailKeyCreatesNothing) {
    add_account("anna@example.org");
    // The address is spelled differently but the key is the same, so the key alone must decide.
    // Looking up "s2" at time 0, long before its end at 1000, shows that it was not stored rather
    // than that it expired.
    NewAccount again{"ANNA@example.org", "anna@example.org", "Other", "h", "s", 2};
    EXPECT_FALSE(m_store->create_account(again, {"v2", 1000}, {"s2", 1000}).has_value());
    EXPECT_FALSE(m_store->session_account("s2", 0).has_value())
        << "the failed transaction left no session";
}

TEST_P(StoreContract, ExtendingASessionMovesOnlyALiveOneThatEndsSoon) {
    int64_t id = add_account("anna@example.org");
    const std::string session = "sanna@example.org";
    EXPECT_FALSE(m_store->extend_session(session, 0, 900, 5000)) << "ends at 1000: not due";
    EXPECT_FALSE(m_store->extend_session("unknown", 0, 2000, 5000));
    EXPECT_FALSE(m_store->extend_session(session, 1000, 2000, 5000)) << "already ended";
    // The session ends at 1000: still live at 600 and below the limit of 1100, so it moves to
    // 5000. The next call finds 5000, which is not below 1100, and must leave it there; the two
    // lookups at 4999 and 5000 confirm that 9000 was not written.
    EXPECT_TRUE(m_store->extend_session(session, 600, 1100, 5000));
    EXPECT_FALSE(m_store->extend_session(session, 600, 1100, 9000)) << "a second use waits";
    EXPECT_EQ(m_store->session_account(session, 4999), id);
    EXPECT_FALSE(m_store->session_account(session, 5000).has_value());
}

TEST_P(StoreContract, MailTokensAreSingleUseAndExpire) {
    int64_t id = add_account("anna@example.org");
    // Asking with the wrong kind must not consume the token either, since the next call still
    // takes it.
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::PasswordReset, "v-anna@example.org", 0),
              std::nullopt)
        << "a verification token is no reset token";
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::Verification, "v-anna@example.org", 999), id);
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::Verification, "v-anna@example.org", 999),
              std::nullopt);

    m_store->replace_mail_token(id, MailTokenKind::PasswordReset, {"r1", 500});
    m_store->replace_mail_token(id, MailTokenKind::PasswordReset, {"r2", 500});
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::PasswordReset, "r1", 0), std::nullopt)
        << "replaced";
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::PasswordReset, "r2", 500), std::nullopt)
        << "expired";
    // At time 0 the token would be valid until 500, so the empty answer proves that the expired
    // attempt just before deleted it.
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::PasswordReset, "r2", 0), std::nullopt)
        << "used up";
}

TEST_P(StoreContract, SyncCopyKeepsTheShareCopyWhenAnUploadCarriesNone) {
    int64_t id = add_account("anna@example.org");
    m_store->put_share_link(id, {"tok", 5000});
    m_store->put_sync_copy(id, "{\"a\":1}", "T1", std::string("share-1"));
    // This upload moves the sync copy to T2 but carries no share data. The shared copy must then
    // keep both its text and its own time, T1, so that the time shown always belongs to the data
    // beside it.
    m_store->put_sync_copy(id, "{\"a\":2}", "T2", std::nullopt);
    EXPECT_EQ(m_store->sync_copy(id), "{\"a\":2}");
    auto shared = m_store->shared_copy("tok");
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->share_data, "share-1");
    EXPECT_EQ(shared->updated_at, "T1");
    m_store->put_sync_copy(id, "{\"a\":3}", "T3", std::string("share-3"));
    EXPECT_EQ(m_store->shared_copy("tok")->updated_at, "T3");
}

TEST_P(StoreContract, ResetPasswordEndsSessionsAndDropsCopiesInOneStep) {
    int64_t id = add_account("anna@example.org", "old");
    int64_t other = add_account("bob@example.org", "old");
    m_store->put_sync_copy(id, "{}", "T", std::string("share"));
    m_store->put_sync_copy(other, "{}", "T", std::nullopt);
    m_store->put_share_link(id, {"tok", 5000});
    m_store->reset_password(id, "newhash", {"new", 9000});
    EXPECT_FALSE(m_store->session_account("oldanna@example.org", 0).has_value());
    EXPECT_EQ(m_store->session_account("new", 0), id);
    EXPECT_FALSE(m_store->sync_copy(id).has_value());
    // The link outlives the reset and only loses its data: shared_copy still returns a value, with
    // share_data empty. Deleting the account, by contrast, removes the link too.
    EXPECT_FALSE(m_store->shared_copy("tok")->share_data.has_value());
    EXPECT_EQ(m_store->account_by_id(id)->password_hash, "newhash");
    EXPECT_TRUE(m_store->account_by_id(id)->email_verified);
    EXPECT_EQ(m_store->session_account("oldbob@example.org", 0), other)
        << "other accounts untouched";
    EXPECT_TRUE(m_store->sync_copy(other).has_value());
}

TEST_P(StoreContract, DeleteAccountRemovesEverythingOfThatAccountOnly) {
    int64_t id = add_account("anna@example.org");
    int64_t other = add_account("bob@example.org");
    m_store->put_sync_copy(id, "{}", "T", std::string("share"));
    m_store->put_share_link(id, {"tok", 5000});
    // Feedback that names the account must not stop the account from being deleted.
    m_store->add_feedback({"hi", "", "", id, 1});
    m_store->delete_account(id);
    EXPECT_FALSE(m_store->account_by_id(id).has_value());
    EXPECT_FALSE(m_store->session_account("sanna@example.org", 0).has_value());
    EXPECT_FALSE(m_store->sync_copy(id).has_value());
    EXPECT_FALSE(m_store->shared_copy("tok").has_value());
    EXPECT_TRUE(m_store->account_by_id(other).has_value());
    EXPECT_EQ(m_store->session_account("sbob@example.org", 0), other);

    EXPECT_FALSE(m_store->put_sync_copy(id, "{}", "T2", std::string("late")))
        << "an upload read while its account was deleted stores nothing";
    EXPECT_FALSE(m_store->sync_copy(id).has_value());
    // The same call for a living account succeeds, so the refusal above comes from the missing
    // account and not from the arguments.
    EXPECT_TRUE(m_store->put_sync_copy(other, "{}", "T2", std::nullopt));
}

TEST_P(StoreContract, SessionsExpire) {
    int64_t id = add_account("anna@example.org");
    // The expiry is exclusive: a session ending at 1000 is live at 999 and gone at 1000 itself.
    EXPECT_EQ(m_store->session_account("sanna@example.org", 999), id);
    EXPECT_FALSE(m_store->session_account("sanna@example.org", 1000).has_value());
}

TEST_P(StoreContract, HostileTextIsStoredAsData) {
    // The quote and bracket would close a VALUES list if the text were pasted into SQL.
    // add_account uses it as address, key and part of both token hashes, so it passes through
    // several columns before set_first_name writes it once more.
    std::string evil = "x'); DROP TABLE accounts; --";
    int64_t id = add_account(evil);
    EXPECT_EQ(m_store->account_by_email_key(evil)->id, id);
    m_store->set_first_name(id, evil);
    EXPECT_EQ(m_store->account_by_id(id)->first_name, evil);
}

// The last argument names each instance after its engine, as in
// Engines/StoreContract.SessionsExpire/Sqlite, which lets a run filter by engine. GoogleTest wants
// these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, StoreContract,
                         ::testing::Values(EngineCase{"Sqlite", make_sqlite},
                                           EngineCase{"Postgres", make_postgres}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace vespane::server
