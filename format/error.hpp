#pragma once
// The failure value every module returns: a message, optionally over the
// error that caused it, so a loader can put its context above a decoder's text.

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace orvello {

struct Error {
    std::string message;
    std::shared_ptr<const Error> cause;  // shared so that errors stay cheap to copy

    // The chain of causes below this error, outermost first.
    std::vector<std::string> causes() const;
};

Error make_error(std::string message);
// `context` over `cause`: the result reads "context", caused by `cause`.
Error with_context(std::string context, Error cause);

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) { return std::unexpected(make_error(std::move(message))); }
inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }

}  // namespace orvello
