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
/// On SIGTERM or SIGINT, requests in flight get this long to finish before the service stops.
inline constexpr std::chrono::seconds kStopGrace{20};
/// Request line and header fields together, in bytes.
inline constexpr size_t kHeaderBytes = 16 * 1024;
inline constexpr size_t kHeaderFields = 100;
/// Room for one read of a request body; released again once the body is in, so idle
/// connections hold only what their head needs.
inline constexpr size_t kBodyReadBytes = 64 * 1024;
/// After a refused request the service reads and drops what the client still sends, for at most
/// this long and this much, so that the client sees the answer instead of a reset.
inline constexpr std::chrono::seconds kLingerDeadline{2};
inline constexpr size_t kLingerBytes = 1024 * 1024;
/// Requests that wait for a worker; password hashing waits in a much shorter queue.
inline constexpr size_t kRequestQueue = 1024;
inline constexpr size_t kPasswordQueue = 16;
/// Places of the password queue that clients without recent failures keep for themselves, so
/// that a flood of guesses from many addresses cannot crowd out the owner of an account.
inline constexpr size_t kPasswordQueueKept = 8;
/// The buffer of a connection: a head, or one read of a body. Chunk extensions and trailers must
/// fit too; they may not add up to more than a head.
inline constexpr size_t kConnectionBuffer = kHeaderBytes + kBodyReadBytes;
/// Password hashing (Argon2id, a quarter second of CPU each) runs at this niceness, so that a
/// flood of logins takes only the CPU that other requests leave over.
inline constexpr int kPasswordNiceness = 10;
/// Requests with large bodies take a share of the workers at this niceness: parsing megabytes
/// of uploads then never holds every worker, and small requests keep their CPU.
inline constexpr int kBulkNiceness = 5;
inline constexpr size_t kBulkShareOfWorkers = 4;  // a quarter of them, at least one

}  // namespace vespane::server::limits
