#pragma once

// Tag of OpenAL Soft's opaque context type, as alc.h declares it.
struct ALCcontext_struct;

namespace platform {

/// Sole owner of an OpenAL context; releases it as the current context before destroying it.
class AlcContext {
 public:
  AlcContext() = default;
  /// Takes ownership of a created context (nullptr gives an empty owner).
  explicit AlcContext(ALCcontext_struct* context) : context_(context) {}
  ~AlcContext();
  AlcContext(AlcContext&& other) noexcept;
  AlcContext& operator=(AlcContext&& other) noexcept;
  AlcContext(const AlcContext&) = delete;
  AlcContext& operator=(const AlcContext&) = delete;

  /// The context for OpenAL calls; nullptr when empty.
  ALCcontext_struct* get() const { return context_; }
  /// True while a context is held.
  explicit operator bool() const { return context_ != nullptr; }
  /// Makes this the process's current context if it is not already; false when empty or refused.
  bool MakeCurrent() const;
  /// Destroys the context now; its sources must already be deleted.
  void Reset();

 private:
  ALCcontext_struct* context_ = nullptr;
};

}  // namespace platform
