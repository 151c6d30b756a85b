// Accounts: registration, login, the signed-in account, renaming and deletion.
#pragma once

#include <string>

#include "domain/service-context.h"
#include "vespane/result.h"

namespace vespane::server {

struct RegisterRequest {
    std::string first_name;
    std::string email;
    std::string password;
};

struct LoginRequest {
    std::string email;
    std::string password;
};

struct AccountView {
    int64_t id = 0;
    std::string email;
    std::string first_name;
    bool email_verified = false;
    std::string encryption_salt;
};

struct SignedIn {
    AccountView account;
    std::string session_token;
};

/// Rules shared by registration and password reset.
Result<void> check_new_password(const std::string& password);

/// Creates the account (unverified) with a new salt, queues the verification mail and opens a
/// session. Rate-limited per client address.
Result<SignedIn> register_account(ServiceContext& ctx, const RegisterRequest& request,
                                  const std::string& client);

/// Opens a session when the password matches. Failures are rate-limited per client address and
/// per account and address pair; an unknown address costs as much time as a known one.
/// From the third failure in a row the refusal says how many tries are left; a refusal for too
/// many attempts says in how many minutes she may try again.
Result<SignedIn> login(ServiceContext& ctx, const LoginRequest& request, const std::string& client);

enum class LoginStanding {
    kLimited,         // a limit is reached: the login would be refused without a check
    kFailedRecently,  // the client has failed, or is being checked, within the limits' window
    kClean,
};

/// Where a login stands before its password is checked; counts nothing, so it may be asked
/// before the request waits for a hashing slot.
LoginStanding login_standing(ServiceContext& ctx, const std::string& email,
                             const std::string& client);

/// The refusal of a login whose limits are reached, saying in how many minutes she may try again.
Error login_lockout(ServiceContext& ctx, const std::string& email, const std::string& client);

/// Seconds until `client` may try to sign in to `email` again after too many attempts; 0 when
/// it may now.
int64_t login_retry_after_s(ServiceContext& ctx, const std::string& email,
                            const std::string& client);

Result<AccountView> current_account(ServiceContext& ctx, int64_t account_id);

/// Sets the first name (trimmed, 1 to 100 characters).
Result<AccountView> rename_account(ServiceContext& ctx, int64_t account_id,
                                   const std::string& first_name);

/// Removes the account and everything kept for it, after checking the password.
Result<void> delete_account(ServiceContext& ctx, int64_t account_id, const std::string& password,
                            const std::string& client);

AccountView view_of(const Account& account);

}  // namespace vespane::server
