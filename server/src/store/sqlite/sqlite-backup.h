// A consistent copy of the SQLite store, taken while the service keeps running.
#pragma once

#include <string>

namespace vespane::server {

/// Copies the database at `from` to the file `to` with SQLite's online backup API: one read
/// transaction, so the copy is the store as of one moment, while the service goes on writing.
/// The copy is written beside `to` and renamed over it only when whole. Throws StoreFailure.
void backup_sqlite(const std::string& from, const std::string& to);

}  // namespace vespane::server
