#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/ads/AdvertisingSdk.h"

namespace platform {

/// The advertising network off the phone: serves our own house adverts (the other cars of the game)
/// after a simulated network delay, and fails a share of loads the way a real network answers "no fill".
/// Answers come from the network's own worker thread, like a phone SDK's callbacks; a banner's fill is
/// picked up by the view on the main thread. Banners and interstitials show in the active world as
/// overlay canvases drawn above the game.
class LocalAdNetwork final : public AdvertisingSdk {
 public:
  struct Options {
    float minLatency = 0.3f;   // s of wall time before an answer
    float maxLatency = 1.2f;   // s
    float failureRate = 0.1f;  // 0..1, share of loads answered with an error
    unsigned seed = 1;         // the network's own random sequence (its thread never touches the game's)
  };

  LocalAdNetwork();
  explicit LocalAdNetwork(Options options);
  /// Stops the worker; answers still pending are dropped.
  ~LocalAdNetwork() override;

  void Initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded loaded) override;

  /// Any thread: the next `count` loads fail (tests).
  void FailNext(int count);
  /// The house adverts: titles and body colours of the cars they show.
  struct Creative {
    const char* title;
    const char* line;
    float body[3];
  };
  static const Creative& CreativeAt(int index);
  static int creativeCount();

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    Clock::time_point due;
    std::function<void()> run;
  };
  /// Runs `fn` on the worker after the simulated latency.
  void Schedule(std::function<void()> fn);
  /// Worker thread: decides an outcome; true = served, with the creative chosen.
  bool Decide(int& creative);
  void Worker();

  Options options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> jobs_;
  bool stopping_ = false;
  int failNext_ = 0;
  std::mt19937 rng_;  // guarded by mutex_
  std::thread thread_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the network (main thread)
};

}  // namespace platform
