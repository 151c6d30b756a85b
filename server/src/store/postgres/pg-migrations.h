// The PostgreSQL schema as numbered steps, the same versions as the SQLite store's.
#pragma once

#include "store/postgres/pg-connection.h"

namespace vespane::server {

/// Brings the schema to the newest version, each step in its own transaction together with its
/// row in schema_version. Several processes starting at once take turns on an advisory lock.
/// Throws StoreFailure when the database holds a newer schema than this program knows.
void migrate(PgConnection& connection);

}  // namespace vespane::server
