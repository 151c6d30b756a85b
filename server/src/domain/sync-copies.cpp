// Upload and download of the sync copy. The download answer is rendered once at upload, so a
// download is a read of one row.
#include "domain/sync-copies.h"

#include "domain/errors.h"
#include "domain/support/iso-time.h"
#include "domain/support/verbatim-json-text.h"

namespace vespane::server {

namespace {
nlohmann::json answer_for(const UploadRequest& request, const std::string& updated_at) {
    nlohmann::json answer = nlohmann::json::object();
    if (request.encrypted_data) {
        answer["e2e"] = true;
        answer["encryptedData"] = *request.encrypted_data;
    } else {
        for (const char* field : {"observations", "cycles", "settings"}) {
            if (request.plain.contains(field)) answer[field] = request.plain.at(field);
        }
    }
    answer["updatedAt"] = updated_at;
    return answer;
}
// Encrypted copies are Base64 text, which needs no escapes: spliced in as it is, the copy is not
// escaped again character by character. The result is what dump() gives, keys in the same order.
std::string render_answer(const UploadRequest& request, const std::string& updated_at) {
    if (!request.encrypted_data || !is_verbatim_json_text(*request.encrypted_data) ||
        !is_verbatim_json_text(updated_at))
        return answer_for(request, updated_at).dump();
    std::string answer;
    answer.reserve(request.encrypted_data->size() + updated_at.size() + 64);
    answer.append(R"({"e2e":true,"encryptedData":")")
        .append(*request.encrypted_data)
        .append(R"(","updatedAt":")")
        .append(updated_at)
        .append(R"("})");
    return answer;
}
}  // namespace

Result<std::string> upload_sync_copy(ServiceContext& ctx, int64_t account_id,
                                     const UploadRequest& request) {
    bool has_plain = request.plain.is_object() && request.plain.contains("observations");
    if (!request.encrypted_data && !has_plain) return errors::kEmptyUpload;
    if (request.encrypted_data && request.encrypted_data->empty()) return errors::kEmptyUpload;
    std::string updated_at = iso_time(ctx.clock.now_ms());
    std::string answer = render_answer(request, updated_at);
    // An account deleted while its upload was read: the session went with it.
    if (!ctx.store.put_sync_copy(account_id, answer, updated_at, request.share_data))
        return errors::kNotSignedIn;
    return updated_at;
}

Result<std::string> download_sync_copy(ServiceContext& ctx, int64_t account_id) {
    auto answer = ctx.store.sync_copy(account_id);
    if (!answer) return errors::kNoSyncCopy;
    return std::move(*answer);
}

}  // namespace vespane::server
