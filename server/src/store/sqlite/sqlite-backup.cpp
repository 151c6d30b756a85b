// Online backup of the SQLite store.
#include "store/sqlite/sqlite-backup.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "store/store.h"

namespace vespane::server {

namespace {
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

Database open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    Database owner(db);
    if (rc != SQLITE_OK)
        throw StoreFailure("cannot open " + path + ": " +
                           (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_busy_timeout(db, 5000);
    return owner;
}

// Copies every page in one step: a read transaction in WAL mode never blocks the service's
// writers, and a copy made in steps would start over whenever the service writes between them.
void copy_pages(sqlite3* source, sqlite3* target) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        throw StoreFailure(std::string("cannot start the backup: ") + sqlite3_errmsg(target));
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw StoreFailure(std::string("backup failed: ") + sqlite3_errstr(rc));
}
}  // namespace

void backup_sqlite(const std::string& from, const std::string& to) {
    if (!std::filesystem::exists(from)) throw StoreFailure("no database at " + from);
    std::string partial = to + ".partial";
    std::filesystem::remove(partial);
    {
        Database source = open(from, SQLITE_OPEN_READWRITE);
        Database target = open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copy_pages(source.get(), target.get());
    }
    std::filesystem::rename(partial, to);
}

}  // namespace vespane::server
