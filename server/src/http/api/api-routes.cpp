// Route table of the service's API.
#include "http/api/api-routes.h"

#include <iostream>

#include "domain/accounts.h"
#include "domain/email-verification.h"
#include "domain/errors.h"
#include "domain/feedback.h"
#include "domain/password-reset.h"
#include "domain/sessions.h"
#include "domain/share-links.h"
#include "domain/sync-copies.h"
#include "http/api/requests.h"
#include "http/api/responses.h"
#include "http/api/session-cookie.h"
#include "vespane/ascii-text.h"

namespace vespane::server {

namespace {
// Header names are compared without regard to case, and a request may carry several Cookie
// headers: the first one that yields a token wins. Without any, the result is empty, which callers
// pass on as "no session".
std::optional<std::string> session_token(const Request& req) {
    for (const auto& [name, value] : req.headers) {
        if (ascii_lower(name) != "cookie") continue;
        if (auto token = session_token_from(value)) return token;
    }
    return std::nullopt;
}

// The common end of register, login and password reset: the new session's token goes out in the
// cookie, the account in the body.
void sign_in(ServiceContext& ctx, Response& res, int status, const SignedIn& signed_in) {
    res.set_header("Set-Cookie",
                   session_cookie(signed_in.session_token, ctx.settings.secure_cookies()));
    send_json(res, status, account_json(signed_in.account, true));
}

// Tells the browser to drop its cookie. It does not touch the stored session, so callers end that
// first, through end_session() or delete_account().
void sign_out(ServiceContext& ctx, Response& res) {
    res.set_header("Set-Cookie", expired_session_cookie(ctx.settings.secure_cookies()));
    send_json(res, 200, {{"ok", true}});
}

// A renewed session's cookie is sent again with its new lifetime; a later Set-Cookie of the
// route (sign-out) replaces it.
void keep_renewed(ServiceContext& ctx, Response& res, const std::optional<std::string>& token,
                  const LiveSession& session) {
    // The token is sent back unchanged; it is tested here because it is optional and dereferenced
    // below.
    if (session.renewed && token) {
        res.set_header("Set-Cookie", session_cookie(*token, ctx.settings.secure_cookies()));
    }
}

// Runs `then` with the signed-in account, or answers 401.
template <typename Then>
void with_account(ServiceContext& ctx, const Request& req, Response& res, Then then) {
    auto token = session_token(req);
    auto session = require_session(ctx, token);
    // Nothing of the route runs without a session, so `then` can rely on a valid account id.
    if (!session) return send_error(res, session.error());
    // Set before `then` runs, so that a Set-Cookie written by the route comes later.
    keep_renewed(ctx, res, token, session.value());
    then(session.value().account_id);
}

// Shows the pattern of the handlers: parse the body, call the domain, and at the first failure
// send its error and return. Success answers 201 because an account was created.
void register_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_register(req.body);
    if (!request) return send_error(res, request.error());
    auto signed_in = register_account(ctx, request.value(), req.client);
    if (!signed_in) return send_error(res, signed_in.error());
    sign_in(ctx, res, 201, signed_in.value());
}

// A login refused for too many attempts says when she may try again, in words and in Retry-After.
void send_login_refusal(ServiceContext& ctx, const Request& req, Response& res,
                        const std::string& email, const Error& refusal) {
    // Other refusals, a wrong password for instance, get no Retry-After, as waiting would not
    // help.
    if (refusal.code == ErrorCode::TooManyRequests)
        res.set_header("Retry-After", std::to_string(login_retry_after_s(ctx, email, req.client)));
    send_error(res, refusal);
}

// Parses the body itself although admit_login() may have done so before, since an admission passes
// on no parsed request.
void login_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_login(req.body);
    if (!request) return send_error(res, request.error());
    auto signed_in = login(ctx, request.value(), req.client);
    if (!signed_in)
        return send_login_refusal(ctx, req, res, request.value().email, signed_in.error());
    sign_in(ctx, res, 200, signed_in.value());
}

// A login whose limits are already reached is answered without a password check; a client that
// failed recently waits only in the part of the queue that clean clients do not need.
Admission admit_login(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_login(req.body);
    if (!request) return Admission::kClean;  // the route answers the 400 itself, without hashing
    switch (login_standing(ctx, request.value().email, req.client)) {
        case LoginStanding::kLimited: {
            const std::string& email = request.value().email;
            // Goes through the same function as a refusal in login_route(), so a client sees one
            // form of answer whichever of the two refused it.
            send_login_refusal(ctx, req, res, email, login_lockout(ctx, email, req.client));
            // The answer is already in `res` at this point, so the handler must not run after it.
            return Admission::kRefused;
        }
        case LoginStanding::kFailedRecently:
            return Admission::kSuspect;
        case LoginStanding::kClean:
            return Admission::kClean;
    }
    // Reached only by a value outside the three enumerators; the switch returns for each of them.
    return Admission::kClean;
}

void me_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        auto account = current_account(ctx, id);
        if (!account) return send_error(res, account.error());
        send_json(res, 200, account_json(account.value(), true));
    });
}

void rename_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        auto request = parse_name(req.body);
        if (!request) return send_error(res, request.error());
        auto account = rename_account(ctx, id, request.value().first_name);
        if (!account) return send_error(res, account.error());
        send_json(res, 200, account_json(account.value(), false));
    });
}

// A live session is not enough here: the body must also carry the password, which delete_account()
// receives. The cookie is expired only after the deletion succeeded, so a failed attempt leaves
// her signed in.
void delete_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        auto request = parse_password(req.body);
        if (!request) return send_error(res, request.error());
        auto deleted = delete_account(ctx, id, request.value().password, req.client);
        if (!deleted) return send_error(res, deleted.error());
        sign_out(ctx, res);
    });
}

// Does not go through with_account(), so a request with no session or an ended one also gets 200
// and an expired cookie instead of a 401.
void logout_route(ServiceContext& ctx, const Request& req, Response& res) {
    end_session(ctx, session_token(req));
    sign_out(ctx, res);
}

// The token in the body stands in for a session, so the address can be confirmed from a browser
// that is not signed in.
void verify_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_token(req.body);
    if (!request) return send_error(res, request.error());
    auto verified = verify_email(ctx, request.value().token);
    if (!verified) return send_error(res, verified.error());
    send_json(res, 200, {{"ok", true}, {"emailVerified", true}});
}

void resend_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        auto sent = resend_verification(ctx, id);
        if (!sent) return send_error(res, sent.error());
        send_json(res, 200, {{"ok", true}});
    });
}

void forgot_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_email(req.body);
    if (!request) return send_error(res, request.error());
    auto asked = request_password_reset(ctx, request.value().email, req.client);
    if (!asked) return send_error(res, asked.error());
    // The text is conditional on purpose of wording: it is the same for each address accepted and
    // does not say whether an account exists.
    send_json(res, 200,
              {{"ok", true},
               {"message", "If an account exists with that email, a reset link has been sent."}});
}

// A successful reset signs her in at once with a new session, answered just like a login.
void reset_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_reset(req.body);
    if (!request) return send_error(res, request.error());
    auto signed_in = reset_password(ctx, request.value().token, request.value().password);
    if (!signed_in) return send_error(res, signed_in.error());
    sign_in(ctx, res, 200, signed_in.value());
}

void upload_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        // The body is parsed inside with_account(), so an upload without a live session costs no
        // JSON parsing here.
        auto request = parse_upload(req.body);
        if (!request) return send_error(res, request.error());
        auto updated_at = upload_sync_copy(ctx, id, request.value());
        if (!updated_at) return send_error(res, updated_at.error());
        // The time returned is the one stored with the copy, so a client can compare it with the
        // updatedAt of a later download.
        send_json(res, 200, {{"ok", true}, {"updatedAt", updated_at.value()}});
    });
}

void download_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        auto answer = download_sync_copy(ctx, id);
        if (!answer) return send_error(res, answer.error());
        // The stored answer is JSON text already: it is sent as it is, neither parsed nor rendered
        // again, and moved because it may be large.
        send_json_text(res, 200, std::move(answer).value());
    });
}

nlohmann::json status_json(const ShareStatus& status) {
    if (!status.active) return {{"active", false}};
    // Dereferences expires_at unchecked, so an active status must carry an expiry. An inactive one
    // answers with the flag alone.
    return {{"active", true}, {"url", status.url}, {"expiresAt", *status.expires_at}};
}

void share_status_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res,
                 [&](int64_t id) { send_json(res, 200, status_json(share_status(ctx, id))); });
}

void share_generate_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        // Answers in the same form as the status route, so a client can read both alike.
        send_json(res, 200, status_json(generate_share_link(ctx, id)));
    });
}

void share_revoke_route(ServiceContext& ctx, const Request& req, Response& res) {
    with_account(ctx, req, res, [&](int64_t id) {
        revoke_share_link(ctx, id);
        send_json(res, 200, {{"ok", true}});
    });
}

// Needs no session: the last part of the path names the shared copy. For "/api/share/view/abc"
// that part is "abc", cut off by find_api_route().
void share_view_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto view = view_shared_copy(ctx, req.path_param);
    if (!view) return send_error(res, view.error());
    // Either field is left out when it has no value, so the answer may be an empty object.
    nlohmann::json answer = nlohmann::json::object();
    if (view.value().share_data) answer["shareData"] = *view.value().share_data;
    if (view.value().updated_at) answer["updatedAt"] = *view.value().updated_at;
    send_json(res, 200, answer);
}

// For load balancers and monitoring: answers 200 only when the store answers. Any failure of
// the store, not only a lost connection, means this process cannot serve now.
void health_route(ServiceContext& ctx, const Request&, Response& res) {
    try {
        ctx.store.check();
    } catch (const StoreUnavailable&) {
        throw;
    } catch (const StoreFailure& failure) {
        // Rethrown under the other type because guarded() picks the answer by type: a plain
        // StoreFailure would be reported as an internal error, without Retry-After.
        throw StoreUnavailable(failure.what());
    }
    send_json(res, 200, {{"status", "ok"}});
}

// Open to visitors with or without a session. live_session() is used in place of with_account(),
// so a missing session leaves `account` empty instead of answering 401.
void feedback_route(ServiceContext& ctx, const Request& req, Response& res) {
    auto request = parse_feedback(req.body);
    if (!request) return send_error(res, request.error());
    auto token = session_token(req);
    auto session = live_session(ctx, token);
    std::optional<int64_t> account;
    if (session) {
        // Done here by hand because this route bypasses with_account(), which otherwise renews the
        // cookie.
        keep_renewed(ctx, res, token, *session);
        account = session->account_id;
    }
    auto sent = submit_feedback(ctx, request.value(), account, req.client);
    if (!sent) return send_error(res, sent.error());
    send_json(res, 201, {{"ok", true}});
}
}  // namespace

// The one table that decides which requests reach which handler. The delete, register, login and
// reset-password rows use the kPasswords lane, the others kRequests. Upload alone has the larger
// body limit, and login alone an admission step.
const std::vector<Route>& api_routes() {
    using enum Lane;
    // Built at the first call and kept until the process ends, so pointers to its rows stay valid.
    static const std::vector<Route> kRoutes = {
        {"GET", "/api/auth/me", false, kBodyLimit, kRequests, me_route},
        {"PUT", "/api/auth/me", false, kBodyLimit, kRequests, rename_route},
        {"DELETE", "/api/auth/me", false, kBodyLimit, kPasswords, delete_route},
        {"POST", "/api/auth/register", false, kBodyLimit, kPasswords, register_route},
        {"POST", "/api/auth/login", false, kBodyLimit, kPasswords, login_route, false, admit_login},
        {"POST", "/api/auth/logout", false, kBodyLimit, kRequests, logout_route},
        {"POST", "/api/auth/verify-email", false, kBodyLimit, kRequests, verify_route},
        {"POST", "/api/auth/resend-verification", false, kBodyLimit, kRequests, resend_route},
        {"POST", "/api/auth/forgot-password", false, kBodyLimit, kRequests, forgot_route},
        {"POST", "/api/auth/reset-password", false, kBodyLimit, kPasswords, reset_route},
        {"POST", "/api/sync/upload", false, kUploadBodyLimit, kRequests, upload_route, true},
        {"GET", "/api/sync/download", false, kBodyLimit, kRequests, download_route},
        {"GET", "/api/share/status", false, kBodyLimit, kRequests, share_status_route},
        {"POST", "/api/share/generate", false, kBodyLimit, kRequests, share_generate_route},
        {"DELETE", "/api/share/revoke", false, kBodyLimit, kRequests, share_revoke_route},
        {"GET", "/api/share/view/", true, kBodyLimit, kRequests, share_view_route},
        {"POST", "/api/feedback", false, kBodyLimit, kRequests, feedback_route},
        {"GET", kHealthPath, false, kBodyLimit, kRequests, health_route},
    };
    return kRoutes;
}

// Returns the first row that fits both path and method. An unknown path and a known path with the
// wrong method both give nullopt, so the caller cannot tell them apart from the result.
std::optional<RouteMatch> find_api_route(const std::string& method, const std::string& path) {
    for (const Route& route : api_routes()) {
        // A prefix row takes exactly one further path part: "/api/share/view/abc" matches,
        // "/api/share/view/a/b" does not. The bare prefix matches too, with an empty parameter.
        bool path_matches = route.prefix
                                ? path.starts_with(route.path) &&
                                      path.find('/', route.path.size()) == std::string::npos
                                : path == route.path;
        if (!path_matches) continue;
        // HEAD is served by the GET row of the same path, so the table needs no rows for it.
        bool method_matches = route.method == method || (method == "HEAD" && route.method == "GET");
        // Goes on searching, since another row may have the same path with a different method, as
        // "/api/auth/me" has three times.
        if (!method_matches) continue;
        return RouteMatch{&route, route.prefix ? path.substr(route.path.size()) : std::string()};
    }
    return std::nullopt;
}

namespace {
// Runs `step`, turning store failures into their answers in `res`.
template <typename Step>
void guarded(Response& res, Step step) {
    // Handles the two store exceptions and lets any other pass to the caller.
    try {
        step();
    } catch (const StoreUnavailable& failure) {
        std::cerr << "store unavailable: " << failure.what() << std::endl;
        // Starts from an empty answer, so that headers the step had already set, such as a
        // Set-Cookie, do not go out with the error.
        res = Response{};
        send_error(res, errors::kUnavailable);
        // Must follow the reset above, which would otherwise discard it.
        res.set_header("Retry-After", kRetryAfterSeconds);
    } catch (const StoreFailure& failure) {
        // The store's own message goes to the log; the client gets the general error.
        std::cerr << "store failure: " << failure.what() << std::endl;
        res = Response{};
        send_error(res, errors::kInternal);
    }
}
}  // namespace

// Because of this wrapper, handlers call the store without catching its failures.
void run_route(const Route& route, ServiceContext& ctx, const Request& req, Response& res) {
    guarded(res, [&] { route.handler(ctx, req, res); });
}

// Reads the headers and not the body, so it can be asked before a body is there. Sends no renewed
// cookie; that is left to the route.
bool check_account_first(ServiceContext& ctx, const Request& req, Response& res) {
    // Stays false when the store fails inside the step, so a false result means that `res` already
    // holds an error: either not signed in or the store's failure.
    bool live = false;
    guarded(res, [&] {
        live = session_is_live(ctx, session_token(req));
        if (!live) send_error(res, errors::kNotSignedIn);
    });
    return live;
}

}  // namespace vespane::server
