// The plain (unencrypted) upload form checked as records: observations, cycles and settings
// with their known fields and types, so that only chart records are stored, never any JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "vespane/result.h"

namespace vespane::server {

/// The plain form rebuilt from `body` with only the known fields of each record: a list of
/// observations (each with a `date`), an optional list of cycles (each with a `startDate`) and
/// optional settings (an object or null). Unknown fields are left out. A field of the wrong type, a
/// date that is not YYYY-MM-DD or a record that is not an object fails with a text naming it.
Result<nlohmann::json> checked_plain_upload(const nlohmann::json& body);

}  // namespace vespane::server
