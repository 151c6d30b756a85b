// The one sync copy per account: the last upload, returned unchanged by download.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

/// An upload in one of its two forms.
struct UploadRequest {
    std::optional<std::string> encrypted_data;  // encrypted form when present
    std::optional<std::string> share_data;      // replaces the share copy when present
    nlohmann::json plain;                       // plain form: observations, cycles, settings
};

/// Replaces the account's copy; the share copy only when the upload carries one.
/// Returns the copy's updatedAt.
Result<std::string> upload_sync_copy(ServiceContext& ctx, int64_t account_id,
                                     const UploadRequest& request);

/// The download answer as JSON text: {"e2e":true,"encryptedData":...} or the plain fields, and
/// always "updatedAt". The "No data on the server yet" error when there is no copy.
Result<std::string> download_sync_copy(ServiceContext& ctx, int64_t account_id);

}  // namespace vespane::server
