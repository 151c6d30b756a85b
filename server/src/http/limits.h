// Bounds of the HTTP front end: what a client may send, and how long it may take.
#pragma once

#include <chrono>
#include <cstddef>

namespace vespane::server::limits {

/// The request line and header fields must arrive within this time, idle keep-alive included.
inline constexpr std::chrono::seconds kHeadDeadline{10};
/// Each read of a body must bring bytes within this time.
inline constexpr std::chrono::seconds kBodyReadDeadline{15};
/// Each write of an answer must go out within this time.
inline constexpr std::chrono::seconds kWriteDeadline{30};
/// Request line and header fields together, in bytes.
inline constexpr size_t kHeaderBytes = 16 * 1024;
inline constexpr size_t kHeaderFields = 100;
/// After a refused request the service reads and drops what the client still sends, for at most
/// this long and this much, so that the client sees the answer instead of a reset.
inline constexpr std::chrono::seconds kLingerDeadline{2};
inline constexpr size_t kLingerBytes = 1024 * 1024;
/// Requests that wait for a worker; password hashing waits in a much shorter queue.
inline constexpr size_t kRequestQueue = 1024;
inline constexpr size_t kPasswordQueue = 16;
/// Seconds a client is told to wait when the service is too busy.
inline constexpr const char* kRetryAfterSeconds = "2";

}  // namespace vespane::server::limits
