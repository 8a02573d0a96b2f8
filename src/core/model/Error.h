#pragma once

#include <expected>
#include <string>

namespace brindlet {

/// A failure carried as a value across module boundaries. `message` is the text shown to users.
struct Error {
    std::string code;
    std::string message;

    static Error make(std::string code, std::string message)
    {
        return { std::move(code), std::move(message) };
    }
};

template <typename T> using Result = std::expected<T, Error>;

} // namespace brindlet
