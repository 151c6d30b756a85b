// Reading a request head, then its body, within deadlines and limits; answering in order.
#include "http/transport/http-session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <iostream>

#include "http/api/client-address.h"
#include "http/api/origin-check.h"
#include "http/api/responses.h"
#include "http/transport/limits.h"
#include "http/transport/request-log.h"
#include "http/transport/request-target.h"
#include "http/web/security-headers.h"

namespace vespane::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
// Size of m_chunk, which serves both sending a file and draining a closing connection. A 150 KiB
// file goes out as pieces of 64, 64 and 22 KiB.
constexpr size_t kFileChunk = 64 * 1024;

// The slash in the prefix matters: "/api" and "/api/x" match, while "/apiary" is left to the web
// host.
bool is_api(const std::string& path) { return path == "/api" || path.starts_with("/api/"); }

// Leaves `close` unset: once the body has been read in full the connection can go on.
// refuse_busy() sets it for the cases where body bytes are still to come.
Response busy_answer() {
    Response busy;
    send_error(busy, 503, "The service is busy. Please try again in a moment.");
    busy.set_header("Retry-After", kRetryAfterSeconds);
    return busy;
}

// With these errors the client is gone or out of time, so callers close the stream without an
// answer. Other read errors still get a 4xx.
bool is_hang_up(beast::error_code ec) {
    return ec == http::error::end_of_stream || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == beast::error::timeout ||
           ec == asio::error::operation_aborted;
}
}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, ServerState& state,
                         ConnectionLimits::Slot slot, std::string peer)
    : m_stream(std::move(socket)),
      m_buffer(limits::kConnectionBuffer),
      m_state(state),
      m_slot(std::move(slot)),
      m_peer(std::move(peer)),
      m_body_share(state.memory),
      m_answer_share(state.memory) {
    // Adds up the extensions of all chunks of a request, since many small ones cost as much as one
    // large one: with 20 bytes each, the 820th chunk brings the sum to 16,400 and passes the
    // 16,384 allowed. Setting `ec` makes the parser stop, and on_body() turns that into a 431.
    m_on_chunk_header = [this](std::uint64_t, beast::string_view extensions,
                               beast::error_code& ec) {
        m_chunk_extension_bytes += extensions.size();
        if (m_chunk_extension_bytes > limits::kHeaderBytes) ec = http::error::header_limit;
    };
}

// Moves to the connection's executor before the first read. shared_from_this() needs a shared_ptr
// that already owns the session, so this cannot be done in the constructor.
void HttpSession::start() {
    asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->read_head(); });
}

// Clears what the previous request left behind, but not m_buffer: it may already hold the first
// bytes of the next request when a client sends several in a row.
void HttpSession::read_head() {
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(limits::kHeaderBytes));
    // The route is unknown until the head is parsed, so the upload limit stands in until
    // start_body() sets the route's own.
    m_parser->body_limit(kUploadBodyLimit);
    // Chunk extensions count against the head's limit: Beast itself bounds them only by the
    // connection's buffer.
    m_chunk_extension_bytes = 0;
    m_parser->on_chunk_header(m_on_chunk_header);
    m_request = Request{};
    m_response = Response{};
    m_route = nullptr;
    m_stream.expires_after(limits::kHeadDeadline);
    http::async_read_header(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->on_head(ec); });
}

void HttpSession::on_head(beast::error_code ec) {
    // Taken once the head is in, so the idle wait of a kept-alive connection does not count in the
    // logged time.
    m_started = std::chrono::steady_clock::now();
    if (is_hang_up(ec)) return m_stream.close();
    // Comes after the hang-up check, so an idle connection that closes never counts as a request
    // in flight. finish() gives the token back.
    m_in_flight = m_state.in_flight.begin();
    if (m_state.stopping)
        return refuse(503, "The service is stopping. Please try again in a moment.");
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return refuse(431, "Request header is too large");
    if (ec == http::error::body_limit) return refuse(413, "Request body is too large");
    const auto& head = m_parser->get();
    // Method and version are taken before `ec` is checked, so that the 400 for a malformed head
    // can use them in its answer and log line.
    m_request.method = std::string(head.method_string());
    m_version = head.version();
    if (ec) return refuse(400, "Bad request");
    if (auto status = check_head(head))
        return refuse(*status, *status == 431 ? "Request header is too large" : "Bad request");
    // check_head() has refused any target that does not decode, so the optional holds a value
    // here.
    m_request.path = *decoded_path(head.target());
    for (const auto& field : head)
        m_request.headers.emplace_back(std::string(field.name_string()),
                                       std::string(field.value()));
    m_request.client = client_address(m_peer, m_request.header("X-Forwarded-For"),
                                      m_state.ctx.settings.trusted_proxy);

    // Applies to web files and to API paths without a match; only a matched route replaces it. An
    // unmatched API path leaves m_route null, which dispatch() answers with 404.
    size_t limit = kBodyLimit;
    if (is_api(m_request.path) || m_request.path == kHealthPath) {
        auto match = find_api_route(m_request.method, m_request.path);
        if (match) {
            m_route = match->route;
            m_request.path_param = std::move(match->param);
            limit = m_route->body_limit;
        }
    }
    // An announced length is refused before any more of the body is read. A chunked body announces
    // none, so the parser's limit stops it later, in on_body().
    if (auto length = m_parser->content_length(); length && *length > limit)
        return refuse(413, "Request body is too large");
    if (!m_parser->is_done() && !keep_body_in_budget()) return refuse_busy();
    if (m_route && m_route->account_first && !m_parser->is_done())
        return read_body_once_signed_in(limit);
    start_body(limit);
}

// The session is checked in the store, so on a worker; the body waits in the kernel meanwhile.
void HttpSession::read_body_once_signed_in(size_t limit) {
    auto job = [self = shared_from_this(), limit] {
        Response refused;
        bool live = check_account_first(self->m_state.ctx, self->m_request, refused);
        // The stream and the session's state belong to the strand, so the worker only posts its
        // verdict back. No read or write is pending meanwhile, which lets the worker use
        // m_request.
        asio::post(self->m_stream.get_executor(),
                   [self, limit, live, refused = std::move(refused)]() mutable {
                       if (live) return self->start_body(limit);
                       // The body is still unread; on a connection kept open its bytes would be
                       // taken for the next request.
                       refused.close = true;
                       self->m_keep_alive = false;
                       self->answer(std::move(refused));
                   });
    };
    if (!m_state.requests.try_post(std::move(job))) refuse_busy();
}

// Holds the body's bytes under the service's budget: an announced length whole at once, a
// chunked body as it grows (its string's room and one more read).
bool HttpSession::keep_body_in_budget() {
    // grow_to() takes a total, so asking again for the same length before each read takes nothing
    // more from the budget.
    if (auto length = m_parser->content_length()) return m_body_share.grow_to(*length);
    return m_body_share.grow_to(m_parser->get().body().capacity() + limits::kBodyReadBytes);
}

// RFC 9112's framing rules beyond what the parser checks itself: one valid Host in HTTP/1.1,
// no transfer coding but chunked alone and only from HTTP/1.1, and a target that decodes.
std::optional<int> HttpSession::check_head(const RequestParser::value_type& head) const {
    // Repeated fields count one by one: 100 pass, 101 give a 431.
    size_t fields = static_cast<size_t>(std::distance(head.begin(), head.end()));
    if (fields > limits::kHeaderFields) return 431;
    if (head.version() >= 11 && head.count(http::field::host) != 1) return 400;
    if (head.count(http::field::host) > 1) return 400;
    if (head.count(http::field::host) && !is_valid_host(head[http::field::host])) return 400;
    // The whole value is compared, so "gzip, chunked" is refused just like two separate fields.
    // Where the body ends decides where the next request begins, so it must not be open to two
    // readings.
    if (auto codings = head.count(http::field::transfer_encoding)) {
        if (codings != 1 || head.version() < 11) return 400;
        if (!beast::iequals(head[http::field::transfer_encoding], "chunked")) return 400;
    }
    if (!decoded_path(head.target())) return 400;
    return std::nullopt;
}

void HttpSession::start_body(size_t limit) {
    m_body_limit = limit;
    m_parser->body_limit(limit);
    auto expect = m_parser->get()[http::field::expect];
    // The client holds its body back until told to go on. By now the head, length, budget and any
    // sign-in checks have passed, so a refused client gets its final answer without sending the
    // body.
    if (!m_parser->is_done() && beast::iequals(expect, "100-continue")) {
        // Static because the write outlives this call; the size less one leaves out the
        // terminating NUL.
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        m_stream.expires_after(limits::kWriteDeadline);
        return asio::async_write(m_stream, asio::buffer(kContinue, sizeof kContinue - 1),
                                 [self = shared_from_this()](beast::error_code ec, size_t) {
                                     if (ec) return self->m_stream.close();
                                     self->read_body();
                                 });
    }
    read_body();
}

// Loops with on_body() until the parser is done, then dispatches. The budget is asked before each
// read because a chunked body's string may have grown since the last one.
void HttpSession::read_body() {
    if (m_parser->is_done()) return dispatch();
    if (!keep_body_in_budget()) return refuse_busy();
    // Beast reads no more at a time than the buffer's free room (at least 512 bytes); left at the
    // size the head needed, a megabyte body would take thousands of reads.
    m_buffer.reserve(limits::kBodyReadBytes);
    // Renewed for each read, so a slow but steady upload may take longer than this in total.
    m_stream.expires_after(limits::kBodyReadDeadline);
    http::async_read_some(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->on_body(ec); });
}

void HttpSession::on_body(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(413, "Request body is too large");
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return refuse(431, "Request header is too large");
    if (is_hang_up(ec)) return m_stream.close();
    if (ec) return refuse(400, "Bad request");
    read_body();
}

void HttpSession::dispatch() {
    m_keep_alive = m_parser->keep_alive();
    m_request.body = m_parser->release().body();
    // A body read reserves 64 KiB, above the 16 KiB threshold, so the room is given back here.
    // Unread bytes of a following request stay in the buffer.
    if (m_buffer.capacity() > limits::kHeaderBytes) m_buffer.shrink_to_fit();
    if (is_forged_write(m_request, m_state.own_origin))
        return refuse(403, "This request came from another site and was refused.");
    if (is_api(m_request.path) && !m_route) return refuse(404, "Not found");
    Response refused;
    Admission admission = m_route && m_route->admit
                              ? m_route->admit(m_state.ctx, m_request, refused)
                              : Admission::kClean;
    if (admission == Admission::kRefused) return answer(std::move(refused));
    bool hashing = m_route && m_route->lane == Lane::kPasswords;
    // Each add() needs one remove(): the job does it as its first step, or the failure path below
    // does when the pool takes no job. A true result makes the request suspect even if the route
    // admitted it as clean.
    if (hashing && m_state.waiting_for_passwords.add(m_request.client))
        admission = Admission::kSuspect;
    auto job = [self = shared_from_this(), hashing] {
        if (hashing) self->m_state.waiting_for_passwords.remove(self->m_request.client);
        Response response;
        if (self->m_route)
            run_route(*self->m_route, self->m_state.ctx, self->m_request, response);
        else if (self->m_request.method == "GET" || self->m_request.method == "HEAD")
            serve_web_file(self->m_state.folders, self->m_request, response);
        else
            send_error(response, 405, "Method not allowed");
        asio::post(self->m_stream.get_executor(), [self, response = std::move(response)]() mutable {
            self->answer(std::move(response));
        });
    };
    // Only a route with a body limit of its own can get here with more than kBodyLimit. The
    // password lane wins over size.
    bool large = m_request.body.size() > kBodyLimit;
    WorkPool& pool = hashing ? m_state.passwords : large ? m_state.bulk : m_state.requests;
    if (pool.try_post(std::move(job), admission == Admission::kClean)) return;
    if (hashing) m_state.waiting_for_passwords.remove(m_request.client);
    answer(busy_answer());
}

void HttpSession::refuse(int status, const char* message) {
    Response response;
    // An empty path means the head was refused before its path was known; such requests are
    // answered in the API's form.
    if (is_api(m_request.path) || m_request.path.empty())
        send_error(response, status, message);
    else {
        response.status = status;
        response.set_header("Content-Type", "text/plain; charset=utf-8");
        response.body = std::string(message) + "\n";
    }
    response.close = true;
    m_keep_alive = false;
    answer(std::move(response));
}

// Over the memory budget or the queue: refused at once, and closed, since the body is left unread.
void HttpSession::refuse_busy() {
    Response busy = busy_answer();
    busy.close = true;
    m_keep_alive = false;
    answer(std::move(busy));
}

// Normal answers and refusals alike pass through here, so security headers and the keep-alive
// decision are applied in one place. The body's share goes back first, so its bytes can make room
// for the answer.
void HttpSession::answer(Response response) {
    // The body has served its route; the answer takes its place under the budget while it is
    // sent, or, when there is no room for it, a short refusal does.
    m_request.body = std::string();
    m_body_share.reset();
    if (!m_answer_share.grow_to(response.body.size())) response = busy_answer();
    m_response = std::move(response);
    add_security_headers(m_response, m_request.path, m_state.https, m_state.page_policy);
    // Can only turn keep-alive off, so a refusal's earlier decision to close stands.
    m_keep_alive = m_keep_alive && !m_response.close && !m_state.stopping;
    write_answer();
}

void HttpSession::write_answer() {
    auto fill = [this](auto& message) {
        message.result(static_cast<unsigned>(m_response.status));
        message.version(m_version);
        // insert() adds a field even if the name is present, so repeated headers are all sent.
        for (const auto& [name, value] : m_response.headers) message.insert(name, value);
        message.keep_alive(m_keep_alive);
    };
    // A file's head goes out alone; on_written() then sends its bytes in chunks, so a file is
    // never held whole in memory.
    bool head_only = m_request.method == "HEAD" || m_response.file;
    m_stream.expires_after(limits::kWriteDeadline);
    auto done = [self = shared_from_this()](beast::error_code ec, size_t) { self->on_written(ec); };
    if (head_only) {
        // Kept in a member because async_write() only refers to the message, which must live until
        // the handler runs.
        auto& message = m_answer.emplace<HeadAnswer>();
        fill(message);
        // A HEAD request for a 1,200-byte body still announces 1,200, though nothing follows the
        // head.
        message.content_length(m_response.file ? m_response.file->length : m_response.body.size());
        return http::async_write(m_stream, message, std::move(done));
    }
    auto& message = m_answer.emplace<StringAnswer>();
    fill(message);
    message.body() = std::move(m_response.body);
    // Derives Content-Length from the body, so it must come after the body is set.
    message.prepare_payload();
    http::async_write(m_stream, message, std::move(done));
}

void HttpSession::on_written(beast::error_code ec) {
    if (ec) return m_stream.close();
    if (m_response.file && m_request.method != "HEAD") {
        m_file.open(m_response.file->path, std::ios::binary);
        // Offset and length allow a part of a file: offset 1000 and length 500 send bytes 1000 to
        // 1499.
        m_file.seekg(static_cast<std::streamoff>(m_response.file->offset));
        m_file_left = m_response.file->length;
        m_chunk.resize(kFileChunk);
        return send_file_chunk();
    }
    finish();
}

void HttpSession::send_file_chunk() {
    if (m_file_left == 0) {
        m_file.close();
        return finish();
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(m_file_left, m_chunk.size()));
    m_file.read(m_chunk.data(), static_cast<std::streamsize>(want));
    // The head has already promised the length, so after a short read only closing the connection
    // can tell the client that the answer is incomplete.
    if (m_file.gcount() != static_cast<std::streamsize>(want)) return m_stream.close();
    m_file_left -= want;
    m_stream.expires_after(limits::kWriteDeadline);
    asio::async_write(m_stream, asio::buffer(m_chunk.data(), want),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                          if (ec) return self->m_stream.close();
                          self->send_file_chunk();
                      });
}

void HttpSession::finish() {
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started)
            .count();
    log_request(m_request.method, m_request.path, m_response.status, ms);
    // The message is freed before its share goes back, so the budget never counts less than is
    // held.
    m_answer.emplace<std::monostate>();
    m_answer_share.reset();
    m_in_flight.reset();
    if (m_keep_alive) return read_head();
    linger_then_close();
}

// Sends FIN, then drops whatever the client still sends until it closes too: closing with
// unread bytes would reset the connection and could destroy the answer before it is read.
void HttpSession::linger_then_close() {
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Set once for the whole drain and not renewed per read, so a client that keeps sending cannot
    // hold the connection longer.
    m_stream.expires_after(limits::kLingerDeadline);
    m_chunk.resize(kFileChunk);
    drain();
}

void HttpSession::drain() {
    m_stream.async_read_some(asio::buffer(m_chunk),
                             [self = shared_from_this()](beast::error_code ec, size_t n) {
                                 // Sixteen full reads of 64 KiB make exactly 1 MiB and still pass;
                                 // one more byte closes.
                                 self->m_lingered += n;
                                 if (ec || self->m_lingered > limits::kLingerBytes)
                                     return self->m_stream.close();
                                 self->drain();
                             });
}

}  // namespace vespane::server
