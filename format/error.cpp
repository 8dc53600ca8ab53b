/*
 * Links errors by moving each cause into a shared node, and lists a chain by walking those
 * pointers.
 */
#include "format/error.hpp"

namespace orvello {

std::vector<std::string> Error::causes() const {
    std::vector<std::string> out;
    // An error without a cause yields an empty vector.
    for (const Error* e = cause.get(); e != nullptr; e = e->cause.get()) out.push_back(e->message);
    return out;
}

Error make_error(std::string message) { return Error{std::move(message), nullptr}; }

Error with_context(std::string context, Error cause) {
    return Error{std::move(context), std::make_shared<const Error>(std::move(cause))};
}

}  // namespace orvello
