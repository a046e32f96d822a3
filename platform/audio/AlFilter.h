#pragma once

namespace platform {

/// Sole owner of one EFX filter object. EFX entry points are extension functions, so the owner keeps
/// the delete function it was made with. Its context must be current whenever one is created or freed.
class AlFilter {
 public:
  using GenFn = void (*)(int, unsigned*);
  using DeleteFn = void (*)(int, const unsigned*);

  AlFilter() = default;
  ~AlFilter();
  AlFilter(AlFilter&& other) noexcept;
  AlFilter& operator=(AlFilter&& other) noexcept;
  AlFilter(const AlFilter&) = delete;
  AlFilter& operator=(const AlFilter&) = delete;

  /// A new filter object through the loaded EFX functions; empty when either is missing or refused.
  static AlFilter Create(GenFn gen, DeleteFn del);

  /// The OpenAL name of the filter; 0 when empty.
  unsigned id() const { return id_; }
  /// True while a filter is held.
  explicit operator bool() const { return id_ != 0; }
  /// Frees the filter object now (sources keep the settings they copied from it).
  void Reset();

 private:
  unsigned id_ = 0;
  DeleteFn delete_ = nullptr;
};

}  // namespace platform
