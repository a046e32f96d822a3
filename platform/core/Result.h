#pragma once

// The one error convention: operations that read files or authored data return Result<T>, which holds
// either the value or an Error naming the file, the place in it and the field. The caller decides
// whether to log, refuse or fall back.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

/// What was wrong with a file or a piece of authored data.
struct Error {
  std::string file;     // the file as shown in messages; "" when the data did not come from a file
  std::string where;    // the place inside it: `object "Car/Body": component RigidBody`, "phase 2"
  std::string field;    // the field: "mass", "wheels[1].radius"; "" when the whole place is wrong
  std::string message;  // what was wrong, in the system's own words

  /// `file: where: field "name": message`, leaving out the empty parts.
  std::string Text() const;
};

/// The `Type on "path": ` prefix of a message about one component on one object.
std::string On(std::string_view type, std::string_view path);

/// The value of a successful operation, or the Error that stopped it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: a value is a result
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: so is an error

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  /// The value; only on success.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  /// The value, or `fallback` when the operation failed.
  T ValueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
  T ValueOr(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

  /// The error; only on failure.
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

/// Success without a value, or an Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: an error is a result

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace platform
