#pragma once

// An optional record kept on the heap: the interface and value semantics of `std::optional`, one
// pointer wide. For large members most records leave empty, so that a collection of hundreds of
// thousands of requests does not carry their empty space inline.

#include <memory>
#include <optional>
#include <utility>

namespace brindlet {

template <typename T> class OptionalBox {
public:
    using value_type = T;

    OptionalBox() noexcept = default;
    OptionalBox(std::nullopt_t) noexcept { }
    OptionalBox(T value)
        : m_value(std::make_unique<T>(std::move(value)))
    {
    }
    OptionalBox(const std::optional<T>& value)
        : m_value(value ? std::make_unique<T>(*value) : nullptr)
    {
    }
    OptionalBox(std::optional<T>&& value)
        : m_value(value ? std::make_unique<T>(std::move(*value)) : nullptr)
    {
    }
    OptionalBox(const OptionalBox& other)
        : m_value(other ? std::make_unique<T>(*other) : nullptr)
    {
    }
    OptionalBox(OptionalBox&&) noexcept = default;
    ~OptionalBox() = default;

    OptionalBox& operator=(const OptionalBox& other)
    {
        if (this != &other)
            *this = OptionalBox(other);
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;

    bool has_value() const noexcept { return m_value != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    T& operator*() noexcept { return *m_value; }
    const T& operator*() const noexcept { return *m_value; }
    T* operator->() noexcept { return m_value.get(); }
    const T* operator->() const noexcept { return m_value.get(); }

    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    void reset() noexcept { m_value.reset(); }

    friend bool operator==(const OptionalBox& a, const OptionalBox& b)
    {
        return a && b ? *a == *b : a.has_value() == b.has_value();
    }
    friend bool operator==(const OptionalBox& a, const T& b) { return a && *a == b; }

private:
    std::unique_ptr<T> m_value;
};

} // namespace brindlet
