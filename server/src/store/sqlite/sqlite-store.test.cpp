// What only the SQLite store promises beyond the contract: its recorded schema steps, WAL mode,
// and refusing a file from a newer program.
#include "store/sqlite/sqlite-store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/sqlite/migrations.h"

namespace vespane::server {

namespace fs = std::filesystem;

// Runs a SqliteStore on a real file in a temporary folder that each test gets for itself, and
// looks behind the interface through a plain SqliteConnection on the same path. One test reads the
// recorded versions and the journal mode, the other plants a version and expects the constructor
// to throw. Both rely on SetUp, whose store has already created and migrated the file.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("vespane-store-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        m_store = std::make_unique<SqliteStore>(path(), 2);
    }
    void TearDown() override {
        // The store goes first, so its connections are closed before the folder holding the
        // database is removed.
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
    // Closing first makes the second store find the account in the file, not in memory, and run
    // over an existing schema.
    m_store.reset();
    m_store = std::make_unique<SqliteStore>(path(), 1);
    ASSERT_TRUE(m_store->account_by_id(id).has_value());

    SqliteConnection db(path());
    Statement read(db, "SELECT COUNT(*), MAX(version) FROM schema_version");
    ASSERT_TRUE(read.step());
    // A step recorded again on reopening would push COUNT above MAX.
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

}  // namespace vespane::server
