// The errors the domain answers with, each with its text and kind; the HTTP layer maps the kind
// to a status.
#pragma once

#include "vespane/result.h"

namespace vespane::server::errors {

// Defines the fixed refusals as shared constants, so that each text and its kind are written in
// one place. Domain functions return them directly, as in "return errors::kNotSignedIn", and the
// Result return type takes the error in. The limits named in the texts are plain words: the checks
// hold their own numbers, so a limit has to be changed in both places.
inline const Error kNotSignedIn{"Not signed in", ErrorCode::Unauthorized};
// Names both fields without saying which one was wrong, so the text does not tell whether the
// address has an account.
inline const Error kInvalidLogin{"Invalid email or password", ErrorCode::Unauthorized};
inline const Error kWrongPassword{"Incorrect password", ErrorCode::Forbidden};
inline const Error kEmailTaken{"An account with this email already exists", ErrorCode::Conflict};
inline const Error kPasswordTooShort{"Password must be at least 8 characters",
                                     ErrorCode::InvalidInput};
inline const Error kPasswordTooLong{"Password must be at most 1024 characters",
                                    ErrorCode::InvalidInput};
inline const Error kPasswordRequired{"Password is required", ErrorCode::InvalidInput};
inline const Error kFirstNameRequired{"Enter your first name", ErrorCode::InvalidInput};
inline const Error kFirstNameNotOneLine{"First name must be one line of text",
                                        ErrorCode::InvalidInput};
inline const Error kFirstNameTooLong{"First name must be at most 100 characters",
                                     ErrorCode::InvalidInput};
inline const Error kInvalidEmail{"Please enter a valid email address", ErrorCode::InvalidInput};
// verify_email gives this one answer both for a malformed token and for one the store does not
// accept.
inline const Error kBadVerificationLink{"This verification link is invalid or has expired",
                                        ErrorCode::InvalidInput};
inline const Error kAlreadyVerified{"Email is already verified", ErrorCode::InvalidInput};
// reset_password also returns this when the account can no longer be read after the password was
// set.
inline const Error kBadResetLink{"This reset link is invalid or has expired",
                                 ErrorCode::InvalidInput};
// Gives no waiting time, unlike the refusal built by login_lockout, which says how many minutes
// remain.
inline const Error kTooManyAttempts{"Too many attempts. Please try again later.",
                                    ErrorCode::TooManyRequests};
inline const Error kNoSyncCopy{"No data on the server yet", ErrorCode::NotFound};
inline const Error kEmptyUpload{"Nothing to upload: send encryptedData or observations",
                                ErrorCode::InvalidInput};
// Covers a token of the wrong shape as well as one without a stored copy.
inline const Error kShareLinkNotFound{"This share link is invalid or has been revoked.",
                                      ErrorCode::NotFound};
// An expired link is not found, as a revoked one is; the viewer shows the text, which tells
// them apart.
inline const Error kShareLinkExpired{"This share link has expired.", ErrorCode::NotFound};
// Checked after trimming, so a message of spaces alone gets this answer too.
inline const Error kMessageRequired{"Please enter a message.", ErrorCode::InvalidInput};
// Exactly 8000 code points still pass; submit_feedback refuses from 8001 on.
inline const Error kMessageTooLong{"Message must be at most 8000 characters",
                                   ErrorCode::InvalidInput};
inline const Error kNameTooLong{"Name must be at most 200 characters", ErrorCode::InvalidInput};
inline const Error kNameNotOneLine{"Name must be one line of text", ErrorCode::InvalidInput};
inline const Error kUnavailable{"The service is briefly unavailable. Please try again in a moment.",
                                ErrorCode::Unavailable};
inline const Error kInternal{"Something went wrong. Please try again later.", ErrorCode::Internal};

}  // namespace vespane::server::errors
