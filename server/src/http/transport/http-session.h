// One client connection: reads requests within the limits, hands each to its route's pool and
// writes the answers back, in order, on the connection's strand.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "http/api/api-routes.h"
#include "http/message.h"
#include "http/transport/server-state.h"

namespace vespane::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    /// `socket` must run on a strand; `slot` is the connection's place under the caps.
    HttpSession(boost::asio::ip::tcp::socket socket, ServerState& state,
                ConnectionLimits::Slot slot, std::string peer);

    void start();

private:
    using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using StringAnswer = boost::beast::http::response<boost::beast::http::string_body>;
    using HeadAnswer = boost::beast::http::response<boost::beast::http::empty_body>;

    void read_head();
    void on_head(boost::beast::error_code ec);
    std::optional<int> check_head(const RequestParser::value_type& head) const;
    void read_body_once_signed_in(size_t limit);
    void start_body(size_t limit);
    bool keep_body_in_budget();
    void read_body();
    void on_body(boost::beast::error_code ec);
    void dispatch();
    void answer(Response response);
    void write_answer();
    void on_written(boost::beast::error_code ec);
    void send_file_chunk();
    void finish();
    void refuse(int status, const char* message);
    void refuse_busy();
    void linger_then_close();
    void drain();

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    ServerState& m_state;
    ConnectionLimits::Slot m_slot;
    RequestsInFlight::Token m_in_flight;  // held from a request's head until its answer is sent
    std::string m_peer;

    // The request being read and answered; only one at a time per connection.
    std::optional<RequestParser> m_parser;
    size_t m_chunk_extension_bytes = 0;
    std::function<void(std::uint64_t, boost::beast::string_view, boost::beast::error_code&)>
        m_on_chunk_header;               // the parser keeps a reference to it
    MemoryBudget::Share m_body_share;    // the request body, until its route has run
    MemoryBudget::Share m_answer_share;  // the answer, until it is sent
    Request m_request;
    Response m_response;
    bool m_keep_alive = false;
    unsigned m_version = 11;
    const Route* m_route = nullptr;  // null: a page or file of the web host
    size_t m_body_limit = 0;
    std::chrono::steady_clock::time_point m_started;
    std::variant<std::monostate, StringAnswer, HeadAnswer> m_answer;
    std::ifstream m_file;
    uint64_t m_file_left = 0;
    std::vector<char> m_chunk;
    size_t m_lingered = 0;
};

}  // namespace vespane::server
