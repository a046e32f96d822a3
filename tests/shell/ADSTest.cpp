/*
 * Drives the ADS and ADS2 components in a World against a FakeAdvertisingSdk, then checks the
 * recorded SDK calls, the captured log and the overlay object. The tests step the frames
 * themselves, so seconds of delay pass without real waiting. In the interstitial cases a first
 * frame sends the request, Answer() completes it by hand and a further frame hands the result to
 * the component. The world has to go before the SDK is uninstalled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "shell/ADS.h"
#include "shell/ADS2.h"
#include "shell/Script.h"
#include "tests/shell/FakeAdvertisingSdk.h"

using namespace platform;

namespace {

class ADSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<FakeAdvertisingSdk>();
    sdk = owned.get();
    AdvertisingSdk::Install(std::move(owned));
  }
  void TearDown() override {
    // A fake banner keeps a reference to the SDK, so the components that may hold one are released
    // before Install(nullptr) lets the SDK go.
    world.reset();
    AdvertisingSdk::Install(nullptr);
  }
  // Runs no frame, so `loading` is already set when the component gets its first one. Neither
  // pointer may be used after world.reset().
  ADS& Place() {
    loading = world->CreateObject("Loading");
    ads = world->CreateObject("Ads")->AddComponent<ADS>();
    ads->loading = loading;
    return *ads;
  }
  bool Called(const std::string& s) {
    auto c = sdk->Calls();
    return std::find(c.begin(), c.end(), s) != c.end();
  }
  void Seconds(float s) { world->RunFor(s, 1.0f / 60.0f); }

  std::unique_ptr<World> world = std::make_unique<World>();
  FakeAdvertisingSdk* sdk = nullptr;
  GameObject* loading = nullptr;
  ADS* ads = nullptr;
};

TEST_F(ADSTest, NoBannerBeforeFiveSecondsThenTheOverlayGoesAsTheBannerIsRequested) {
  Place();
  world->Frame(1.0f / 60.0f);
  EXPECT_TRUE(Called("initialize"));
  EXPECT_TRUE(Called("interstitial " + Script::AdmobInter)) << "the interstitial is preloaded at once";
  Seconds(4.9f);
  EXPECT_FALSE(Called("create 1 " + Script::AdmobBanner + " top"));
  EXPECT_TRUE(loading->activeSelf());
  // About 4.92 s have run so far, the first frame included; 0.15 s more makes about 5.07 s, just
  // past the five-second mark.
  Seconds(0.15f);
  EXPECT_TRUE(Called("create 1 " + Script::AdmobBanner + " top")) << "banner at the top with the banner unit";
  EXPECT_TRUE(Called("load 1"));
  EXPECT_FALSE(loading->activeSelf()) << "hidden in the same step as the banner request";
}

TEST_F(ADSTest, ShowAdInterBeforeTheLoadLogsNotReadyAndShowsNothing) {
  Place();
  world->Frame(0.0f);
  LogCapture log;
  ads->ShowAdInter();
  EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet.", LogLevel::Error));
  auto ad = sdk->Answer(true);
  world->Frame(0.0f);
  // Drops the error from the first ShowAdInter(), which would otherwise satisfy the last check of
  // this case.
  log.Clear();
  ads->ShowAdInter();
  EXPECT_TRUE(log.Contains("Showing interstitial ad.", LogLevel::Info));
  EXPECT_TRUE(ad->shown);
  ads->ShowAdInter();
  EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet.", LogLevel::Error))
      << "a shown interstitial is not reloaded by itself";
}

TEST_F(ADSTest, CreateBannerViewTwiceDestroysTheFirst) {
  Place();
  LogCapture log;
  // No frame runs here, so the log holds only what these two calls write.
  ads->CreateBannerView();
  ads->CreateBannerView();
  std::vector<std::string> lines;
  for (const LogEntry& e : log.entries()) lines.push_back(e.text);
  const std::vector<std::string> want = {"Creating banner view.", "Banner view created.", "Creating banner view.",
                                         "Destroying banner view.", "Banner view created."};
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(Called("destroy 1"));
  EXPECT_FALSE(Called("destroy 2"));
}

TEST_F(ADSTest, AFailedLoadLeavesNoInterstitial) {
  Place();
  world->Frame(0.0f);
  LogCapture log;
  sdk->Answer(false);
  world->Frame(0.0f);
  EXPECT_TRUE(log.Contains("interstitial ad failed to load an ad with error : code 3: No fill.", LogLevel::Error));
  EXPECT_EQ(ads->slots._interstitialAd, nullptr);
  ads->ShowAdInter();
  EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet.", LogLevel::Error));
}

TEST_F(ADSTest, BannerActionsWithoutAViewDoNothing) {
  Place();
  LogCapture log;
  ads->ShowAd();
  ads->HideAd();
  ads->DestroyAd();
  EXPECT_EQ(log.entries().size(), 0u);
  // LoadAdBanner() needs no earlier CreateBannerView(): the view it makes gets id 1, the first the
  // fake hands out.
  ads->LoadAdBanner();
  ads->HideAd();
  ads->ShowAd();
  EXPECT_TRUE(Called("hide 1"));
  EXPECT_TRUE(Called("show 1"));
}

TEST_F(ADSTest, AnAnswerToAnOlderRequestIsDropped) {
  Place();
  world->Frame(0.0f);
  ads->LoadInterstitialAd();  // a second request while the first is out
  // Answer() serves the oldest request first, so this completes the one sent in the first frame.
  auto stale = sdk->Answer(true);
  auto fresh = sdk->Answer(true);
  world->Frame(0.0f);
  EXPECT_EQ(ads->slots._interstitialAd, fresh);
  EXPECT_TRUE(stale->destroyed) << "the stale advert is freed, not leaked";
}

TEST_F(ADSTest, AnAnswerAfterTheComponentIsGoneTouchesNothing) {
  Place();
  world->Frame(0.0f);
  world.reset();  // the scene goes while the network is still working
  auto ad = sdk->Answer(true);
  // A count of 1 means the test's own pointer is the last one left.
  EXPECT_TRUE(ad->destroyed || ad.use_count() == 1) << "nobody keeps it";
}

TEST(ADS2Test, LoadsAnInterstitialAndABannerAtOnceWithoutInitialising) {
  auto owned = std::make_unique<FakeAdvertisingSdk>();
  FakeAdvertisingSdk* sdk = owned.get();
  AdvertisingSdk::Install(std::move(owned));
  {
    World world;
    world.CreateObject("Ads")->AddComponent<ADS2>();
    world.Frame(0.0f);
    const std::vector<std::string> want = {"interstitial " + Script::AdmobInter,
                                           "create 1 " + Script::AdmobBanner + " top", "load 1"};
    // Comparing the whole list also proves that "initialize" was not called; the single
    // zero-length frame proves there is no delay.
    EXPECT_EQ(sdk->Calls(), want);
  }
  AdvertisingSdk::Install(nullptr);
}

}  // namespace
