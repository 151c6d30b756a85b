// Result<T>: a value or an error (a text and its kind), for fallible operations of the C++
// programs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vespane {

/// What went wrong, for callers that answer each kind differently (the service picks the HTTP
/// status by it). Callers that only show the text can ignore it.
enum class ErrorCode {
    InvalidInput,     // the input was refused as it was given; the default
    Unauthorized,     // no valid session or credentials
    Forbidden,        // known caller, refused (a wrong password for a signed-in account)
    NotFound,         // nothing under that name, or no longer
    Conflict,         // clashes with what exists (an address already taken)
    TooManyRequests,  // a rate limit was reached
    Unavailable,      // a resource the operation needs cannot be reached now; retrying may work
    Internal,         // a fault of the program or its store, not of the caller
};

/// An error with a text meant for the caller (often shown to a user or turned into a response)
/// and its kind. `Error{"text"}` is an InvalidInput error.
struct Error {
    std::string message;
    ErrorCode code = ErrorCode::InvalidInput;
};

/// Holds either a T or an Error. Check with `ok()` before `value()`; `error()` only when not ok.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(m_state); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

/// Result of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

}  // namespace vespane
