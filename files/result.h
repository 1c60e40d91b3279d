// How work that can fail answers, in every library of Quillmere: its value,
// or the reason it failed, in words that follow the file's name in a
// message ("cannot write it: No space left on device"). Libraries print
// nothing; a program says the reason in its own voice.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

struct Failure {
    std::string reason;
};

// what, with the system's words for errno's error when errno holds one.
inline std::string WithSystemReason(const std::string& what) {
    return errno ? what + ": " + std::strerror(errno) : what;
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : reason_(std::move(failure.reason)) {}
    explicit operator bool() const { return value_.has_value(); }
    // Only when the work succeeded.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Empty when the work succeeded.
    const std::string& reason() const { return reason_; }

private:
    std::optional<T> value_;
    std::string reason_;
};

// Work whose only answer is whether it succeeded.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;  // success
    Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}
    explicit operator bool() const { return !failed_; }
    const std::string& reason() const { return reason_; }

private:
    bool failed_ = false;
    std::string reason_;
};
using Status = Result<void>;
