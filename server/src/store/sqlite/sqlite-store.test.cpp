#include "store/sqlite/sqlite-store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/sqlite/migrations.h"

namespace vespane::server {

namespace fs = std::filesystem;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("vespane-store-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        m_store = std::make_unique<SqliteStore>(path(), 2);
    }
    void TearDown() override {
        m_store.reset();
        fs::remove_all(m_dir);
    }
    std::string path() const { return (m_dir / "db.sqlite3").string(); }

    int64_t add_account(const std::string& key, const std::string& session_hash = "s") {
        NewAccount a{key, key, "Anna", "hash", "salt", 1};
        auto id = m_store->create_account(a, {"v-" + key, 1000}, {session_hash + key, 1000});
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    fs::path m_dir;
    std::unique_ptr<SqliteStore> m_store;
};

TEST_F(SqliteStoreTest, SchemaIsVersionedAndReopeningKeepsData) {
    int64_t id = add_account("anna@example.org");
    m_store.reset();
    m_store = std::make_unique<SqliteStore>(path(), 1);
    ASSERT_TRUE(m_store->account_by_id(id).has_value());

    SqliteConnection db(path());
    Statement read(db, "SELECT COUNT(*), MAX(version) FROM schema_version");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.column_int(0), latest_schema_version()) << "each step is recorded once";
    EXPECT_EQ(read.column_int(1), latest_schema_version());
    Statement mode(db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.column_text(0), "wal");
}

TEST_F(SqliteStoreTest, RefusesADatabaseFromANewerProgram) {
    {
        SqliteConnection db(path());
        db.exec("INSERT INTO schema_version (version) VALUES (999)");
    }
    EXPECT_THROW(SqliteStore(path(), 1), StoreFailure);
}

TEST_F(SqliteStoreTest, TakenEmailKeyCreatesNothing) {
    add_account("anna@example.org");
    NewAccount again{"ANNA@example.org", "anna@example.org", "Other", "h", "s", 2};
    EXPECT_FALSE(m_store->create_account(again, {"v2", 1000}, {"s2", 1000}).has_value());
    EXPECT_FALSE(m_store->session_account("s2", 0).has_value())
        << "the failed transaction left no session";
}

TEST_F(SqliteStoreTest, MailTokensAreSingleUseAndExpire) {
    int64_t id = add_account("anna@example.org");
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
    EXPECT_EQ(m_store->take_mail_token(MailTokenKind::PasswordReset, "r2", 0), std::nullopt)
        << "used up";
}

TEST_F(SqliteStoreTest, SyncCopyKeepsTheShareCopyWhenAnUploadCarriesNone) {
    int64_t id = add_account("anna@example.org");
    m_store->put_share_link(id, {"tok", 5000});
    m_store->put_sync_copy(id, "{\"a\":1}", "T1", std::string("share-1"));
    m_store->put_sync_copy(id, "{\"a\":2}", "T2", std::nullopt);
    EXPECT_EQ(m_store->sync_copy(id), "{\"a\":2}");
    auto shared = m_store->shared_copy("tok");
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->share_data, "share-1");
    EXPECT_EQ(shared->updated_at, "T1");
    m_store->put_sync_copy(id, "{\"a\":3}", "T3", std::string("share-3"));
    EXPECT_EQ(m_store->shared_copy("tok")->updated_at, "T3");
}

TEST_F(SqliteStoreTest, ResetPasswordEndsSessionsAndDropsCopiesInOneStep) {
    int64_t id = add_account("anna@example.org", "old");
    int64_t other = add_account("bob@example.org", "old");
    m_store->put_sync_copy(id, "{}", "T", std::string("share"));
    m_store->put_sync_copy(other, "{}", "T", std::nullopt);
    m_store->put_share_link(id, {"tok", 5000});
    m_store->reset_password(id, "newhash", {"new", 9000});
    EXPECT_FALSE(m_store->session_account("oldanna@example.org", 0).has_value());
    EXPECT_EQ(m_store->session_account("new", 0), id);
    EXPECT_FALSE(m_store->sync_copy(id).has_value());
    EXPECT_FALSE(m_store->shared_copy("tok")->share_data.has_value());
    EXPECT_EQ(m_store->account_by_id(id)->password_hash, "newhash");
    EXPECT_TRUE(m_store->account_by_id(id)->email_verified);
    EXPECT_EQ(m_store->session_account("oldbob@example.org", 0), other)
        << "other accounts untouched";
    EXPECT_TRUE(m_store->sync_copy(other).has_value());
}

TEST_F(SqliteStoreTest, DeleteAccountRemovesEverythingOfThatAccountOnly) {
    int64_t id = add_account("anna@example.org");
    int64_t other = add_account("bob@example.org");
    m_store->put_sync_copy(id, "{}", "T", std::string("share"));
    m_store->put_share_link(id, {"tok", 5000});
    m_store->add_feedback({"hi", "", "", id, 1});
    m_store->delete_account(id);
    EXPECT_FALSE(m_store->account_by_id(id).has_value());
    EXPECT_FALSE(m_store->session_account("sanna@example.org", 0).has_value());
    EXPECT_FALSE(m_store->sync_copy(id).has_value());
    EXPECT_FALSE(m_store->shared_copy("tok").has_value());
    EXPECT_TRUE(m_store->account_by_id(other).has_value());
    EXPECT_EQ(m_store->session_account("sbob@example.org", 0), other);
}

TEST_F(SqliteStoreTest, SessionsExpire) {
    int64_t id = add_account("anna@example.org");
    EXPECT_EQ(m_store->session_account("sanna@example.org", 999), id);
    EXPECT_FALSE(m_store->session_account("sanna@example.org", 1000).has_value());
}

TEST_F(SqliteStoreTest, HostileTextIsStoredAsData) {
    std::string evil = "x'); DROP TABLE accounts; --";
    int64_t id = add_account(evil);
    EXPECT_EQ(m_store->account_by_email_key(evil)->id, id);
    m_store->set_first_name(id, evil);
    EXPECT_EQ(m_store->account_by_id(id)->first_name, evil);
}

}  // namespace vespane::server
