// Request log lines.
#include "http/request-log.h"

#include <chrono>
#include <cstdio>

namespace vespane::server {

namespace {
// Each connection is served by one thread from request start to log line, so the start time
// can live in the thread.
thread_local std::chrono::steady_clock::time_point t_request_start;

std::string replace_after(const std::string& path, std::string_view prefix) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return path;
    return std::string(prefix) + ":token";
}
}  // namespace

std::string loggable_path(const std::string& path) {
    std::string out = replace_after(path, "/api/share/view/");
    if (out != path) return out;
    return replace_after(path, "/shared/");
}

void mark_request_start() { t_request_start = std::chrono::steady_clock::now(); }

void log_request(const httplib::Request& req, const httplib::Response& res) {
    auto elapsed = std::chrono::steady_clock::now() - t_request_start;
    double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    std::string line = req.method + " " + loggable_path(req.path) + " " +
                       std::to_string(res.status) + " ";
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1fms\n", ms);
    line += figure;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace vespane::server
