// The database schema as a list of numbered steps, applied in order once each.
#pragma once

#include "store/sqlite/sqlite-connection.h"

namespace vespane::server {

/// Brings the schema to the newest version (creating it in an empty file), each step in its own
/// transaction together with its row in schema_version. Throws StoreFailure when the file
/// holds a newer schema than this program knows.
void migrate(SqliteConnection& connection);

/// Newest schema version this program knows.
int latest_schema_version();

}  // namespace vespane::server
