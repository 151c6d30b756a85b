// The error texts the service answers with; the HTTP layer maps each to its status.
#pragma once

namespace vespane::server::errors {

inline constexpr const char* kNotSignedIn = "Not signed in";
inline constexpr const char* kInvalidLogin = "Invalid email or password";
inline constexpr const char* kWrongPassword = "Incorrect password";
inline constexpr const char* kEmailTaken = "An account with this email already exists";
inline constexpr const char* kPasswordTooShort = "Password must be at least 8 characters";
inline constexpr const char* kPasswordTooLong = "Password must be at most 1024 characters";
inline constexpr const char* kPasswordRequired = "Password is required";
inline constexpr const char* kFirstNameRequired = "Enter your first name";
inline constexpr const char* kFirstNameNotOneLine = "First name must be one line of text";
inline constexpr const char* kFirstNameTooLong = "First name must be at most 100 characters";
inline constexpr const char* kInvalidEmail = "Please enter a valid email address";
inline constexpr const char* kBadVerificationLink =
    "This verification link is invalid or has expired";
inline constexpr const char* kAlreadyVerified = "Email is already verified";
inline constexpr const char* kBadResetLink = "This reset link is invalid or has expired";
inline constexpr const char* kTooManyAttempts = "Too many attempts. Please try again later.";
inline constexpr const char* kNoSyncCopy = "No data on the server yet";
inline constexpr const char* kEmptyUpload = "Nothing to upload: send encryptedData or observations";
inline constexpr const char* kShareLinkNotFound = "This share link is invalid or has been revoked.";
inline constexpr const char* kShareLinkExpired = "This share link has expired.";
inline constexpr const char* kMessageRequired = "Please enter a message.";
inline constexpr const char* kMessageTooLong = "Message must be at most 8000 characters";
inline constexpr const char* kNameTooLong = "Name must be at most 200 characters";
inline constexpr const char* kNameNotOneLine = "Name must be one line of text";
inline constexpr const char* kUnavailable =
    "The service is briefly unavailable. Please try again in a moment.";
inline constexpr const char* kInternal = "Something went wrong. Please try again later.";

}  // namespace vespane::server::errors
