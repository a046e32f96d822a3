#pragma once

namespace platform {

/// Sole owner of one OpenAL source name (a voice). Its context must be current whenever one is
/// created or freed.
class AlSource {
 public:
  AlSource() = default;
  ~AlSource();
  AlSource(AlSource&& other) noexcept;
  AlSource& operator=(AlSource&& other) noexcept;
  AlSource(const AlSource&) = delete;
  AlSource& operator=(const AlSource&) = delete;

  /// A new source in the current context; an empty owner when the context has no voices left.
  static AlSource Create();

  /// The OpenAL name of the source; 0 when empty.
  unsigned id() const { return id_; }
  /// True while a source is held.
  explicit operator bool() const { return id_ != 0; }
  /// Stops the source and deletes it.
  void Reset();

 private:
  unsigned id_ = 0;
};

}  // namespace platform
