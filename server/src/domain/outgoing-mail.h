// The mails the domain sends, named by what they are for; mail/ writes their texts and delivers
// them, so that the domain never depends on how mail is built or sent.
#pragma once

#include <string>

namespace vespane::server {

/// Takes a mail for delivery and returns at once: requests never wait for delivery, and a
/// failed delivery is logged by the sender, never reported to the domain.
class OutgoingMail {
public:
    virtual ~OutgoingMail() = default;
    /// The link that confirms `to` as the address of a new account.
    virtual void send_verification(const std::string& to, const std::string& first_name,
                                   const std::string& link) = 0;
    /// The link that sets a new password for the account of `to`.
    virtual void send_password_reset(const std::string& to, const std::string& first_name,
                                     const std::string& link) = 0;
    /// A user's feedback, to the operator's address `to`; `email`, when given, is its reply
    /// address.
    virtual void send_feedback(const std::string& to, const std::string& message,
                               const std::string& name, const std::string& email) = 0;
};

}  // namespace vespane::server
