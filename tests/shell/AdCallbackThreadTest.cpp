// The interstitial's completion arrives on the advertising SDK's own thread. These cases run the
// hand-over for real, against the local network's worker and against a thread of the test's own;
// the ThreadSanitizer preset (tsan) runs this suite to prove the hand-over has no data race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/MainThreadQueue.h"
#include "platform/core/Log.h"
#include "shell/ADS.h"
#include "tests/shell/FakeAdvertisingSdk.h"

using namespace platform;

namespace {

TEST(MainThreadQueue, PostsFromManyThreadsAllRunOnTheDrainingThreadInOrderPerThread) {
  auto queue = MainThreadQueue::Create();
  constexpr int kThreads = 4, kEach = 500;
  std::vector<int> last(kThreads, -1);
  int ran = 0;
  bool ordered = true;
  const std::thread::id main = std::this_thread::get_id();
  bool onMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        queue->Post([&, t, i] {
          ordered = ordered && i == last[static_cast<size_t>(t)] + 1;
          last[static_cast<size_t>(t)] = i;
          onMain = onMain && std::this_thread::get_id() == main;
          ++ran;
        });
    });
  while (ran < kThreads * kEach) queue->Drain();  // drained while the posts are still coming
  for (std::thread& th : threads) th.join();
  queue->Drain();
  EXPECT_EQ(ran, kThreads * kEach);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(onMain);
}

TEST(AdCallbackThread, AnswersFromTheSdkThreadReachTheComponentOnlyThroughTheFrame) {
  auto owned = std::make_unique<FakeAdvertisingSdk>();
  FakeAdvertisingSdk* sdk = owned.get();
  AdvertisingSdk::Install(std::move(owned));
  {
    World world;
    ADS* ads = world.CreateObject("Ads")->AddComponent<ADS>();
    world.Frame(0.0f);
    std::atomic<bool> answered{false};
    std::thread network([&] {
      sdk->Answer(true);
      answered = true;
    });
    // The main thread keeps running frames, reading the slot, while the answer comes in.
    while (!answered.load()) {
      world.Frame(1.0f / 60.0f);
      (void)ads->slots._interstitialAd.get();
    }
    network.join();
    world.Frame(1.0f / 60.0f);
    EXPECT_NE(ads->slots._interstitialAd, nullptr) << "taken in a frame";

    // An answer that has arrived but not been drained is not in the slot yet.
    ads->LoadInterstitialAd();
    std::thread late([&] { sdk->Answer(true); });
    late.join();
    EXPECT_EQ(ads->slots._interstitialAd, nullptr) << "not written on the SDK's thread";
    EXPECT_TRUE(ads->slots.pending());
    world.Frame(1.0f / 60.0f);
    EXPECT_NE(ads->slots._interstitialAd, nullptr) << "taken in the next frame";
  }
  AdvertisingSdk::Install(nullptr);
}

TEST(AdCallbackThread, TheLocalNetworkServesFromItsWorkerWhileFramesRun) {
  LocalAdNetwork::Options options;
  options.minLatency = 0.0f;
  options.maxLatency = 0.005f;
  options.failureRate = 0.0f;
  AdvertisingSdk::Install(std::make_unique<LocalAdNetwork>(options));
  {
    World world;
    ADS* ads = world.CreateObject("Ads")->AddComponent<ADS>();
    LogCapture log;
    world.Frame(0.0f);
    for (int round = 0; round < 20; ++round) {
      ads->LoadInterstitialAd();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!ads->slots._interstitialAd && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        world.Frame(1.0f / 60.0f);
      }
      ASSERT_NE(ads->slots._interstitialAd, nullptr) << "round " << round;
    }
    EXPECT_TRUE(log.Contains("Interstitial ad loaded with response : house advert", LogLevel::Info));
    ads->ShowAdInter();
    world.Frame(1.0f / 60.0f);
    EXPECT_NE(world.Find("House Interstitial"), nullptr) << "shown as an overlay canvas";
    // The component goes while requests are still out: their answers land in a queue nobody drains.
    ads->LoadInterstitialAd();
    ads->LoadInterstitialAd();
  }
  AdvertisingSdk::Install(nullptr);  // joins the worker
}

TEST(AdCallbackThread, TheLocalNetworkFailsWhenToldAndTheSlotStaysEmpty) {
  LocalAdNetwork::Options options;
  options.minLatency = options.maxLatency = 0.0f;
  auto network = std::make_unique<LocalAdNetwork>(options);
  network->FailNext(1);
  AdvertisingSdk::Install(std::move(network));
  {
    World world;
    ADS* ads = world.CreateObject("Ads")->AddComponent<ADS>();
    LogCapture log;
    world.Frame(0.0f);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!log.Contains("failed to load", LogLevel::Error) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      world.Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(log.Contains("interstitial ad failed to load an ad with error : code 3: No fill.", LogLevel::Error));
    EXPECT_EQ(ads->slots._interstitialAd, nullptr);
  }
  AdvertisingSdk::Install(nullptr);
}

}  // namespace
