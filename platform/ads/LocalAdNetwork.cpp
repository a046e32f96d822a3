/*
 * Stands in for a phone advertising SDK with built-in adverts, a simulated delay and simulated
 * failures. Requests become timed jobs that one worker thread runs in order of due time; the mutex
 * guards the queue, the random generator and the failure counter. Banner results travel through a
 * shared AdFill that the graphic polls, while interstitial results go to a callback on the worker.
 * Scene objects are built only in the banner's constructor and the interstitial's Show, which
 * belong on the main thread.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <atomic>

#include "platform/ads/HouseAdGraphic.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr LocalAdNetwork::Creative kCreatives[] = {
    {"CITY HATCH", "Nimble in traffic.", {0.78f, 0.1f, 0.07f}},
    {"METRO SEDAN", "Cruise the avenues.", {0.16f, 0.24f, 0.42f}},
    {"URBAN SUV", "Kerbs? What kerbs?", {0.2f, 0.3f, 0.2f}},
    {"STREET COUPE", "Tune it. Paint it.", {1.0f, 0.36f, 0.04f}},
    {"POLICE CRUISER", "Lights on. Go!", {0.93f, 0.93f, 0.94f}},
};

// Screen-wide overlay canvas above the game (and above the game's own menus).
GameObject* MakeOverlay(World& world, const char* name, int sortingOrder) {
  GameObject* go = world.CreateObject(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return go;
}

// Looks for an existing RectTransform first, because a graphic added earlier may have brought one.
// Anchors at opposite corners with zero sizeDelta make the object match its parent's size.
RectTransform* Stretch(GameObject& go) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) rt = go.AddComponent<RectTransform>();
  rt->anchorMin = Vec2(0);
  rt->anchorMax = Vec2(1);
  rt->sizeDelta = Vec2(0);
  return rt;
}

class LocalBannerView final : public BannerView {
 public:
  // Without an active world no objects are made and root_ stays empty; the other methods check for
  // that, and loading still works on fill_.
  LocalBannerView(std::function<void(std::shared_ptr<AdFill>)> load, AdPosition position)
      : load_(std::move(load)), fill_(std::make_shared<AdFill>()) {
    World* world = World::Active();
    if (!world) return;
    GameObject* canvas = MakeOverlay(*world, "House Banner", 900);
    GameObject* strip = world->CreateObject("Banner", &canvas->transform());
    graphic_ = strip->AddComponent<HouseAdGraphic>();
    graphic_->format = HouseAdGraphic::Format::Banner;
    graphic_->fill = fill_;
    RectTransform* rt = strip->GetComponent<RectTransform>();
    const bool top = position == AdPosition::Top;
    // Anchor and pivot share the same edge point, so the strip sits flush inside the top or bottom
    // edge, centred horizontally.
    rt->anchorMin = rt->anchorMax = Vec2(0.5f, top ? 1.0f : 0.0f);
    rt->pivot = Vec2(0.5f, top ? 1.0f : 0.0f);
    rt->sizeDelta = Vec2(320, 50);
    root_ = canvas;
  }
  ~LocalBannerView() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    // The job gets shared ownership of fill_, so an answer arriving after this view is gone still
    // writes to live memory.
    if (!destroyed_) load_(fill_);
  }
  void Show() override {
    shown_ = true;
    Refresh();
  }
  void Hide() override {
    shown_ = false;
    Refresh();
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    // The reference is looked up again because the world may have removed the canvas before the
    // view is destroyed.
    if (GameObject* go = root_.get()) go->world().Destroy(go);
  }
  bool isLoaded() const override { return !destroyed_ && fill_->filled.load(); }
  bool isShowing() const override { return shown_ && isLoaded(); }

 private:
  // The strip's canvas is up while shown; the graphic itself waits for the fill.
  void Refresh() {
    if (GameObject* go = root_.get(); go && !destroyed_ && go->activeSelf() != shown_) go->SetActive(shown_);
  }

  std::function<void(std::shared_ptr<AdFill>)> load_;
  std::shared_ptr<AdFill> fill_;
  Ref<GameObject> root_;
  Ref<HouseAdGraphic> graphic_;
  bool shown_ = true;  // a loaded banner appears unless hidden, as on the phone
  bool destroyed_ = false;
};

class LocalInterstitialAd final : public InterstitialAd {
 public:
  // Runs on the network's worker thread, so it only stores the index; touching the world waits
  // until Show.
  explicit LocalInterstitialAd(int creative) : creative_(creative) {}
  ~LocalInterstitialAd() override { Destroy(); }

  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  void Show() override {
    if (!CanShowAd()) return;
    // Set before the world is looked up, so an advert counts as used even when there is no world
    // to show it in.
    shown_ = true;
    World* world = World::Active();
    if (!world) return;
    GameObject* canvas = MakeOverlay(*world, "House Interstitial", 1000);
    GameObject* card = world->CreateObject("Card", &canvas->transform());
    HouseAdGraphic* g = card->AddComponent<HouseAdGraphic>();
    g->format = HouseAdGraphic::Format::Interstitial;
    g->creative = creative_;
    Stretch(*card);
    // Close button, top right, as every interstitial has.
    GameObject* close = world->CreateObject("Close", &card->transform());
    Image* disc = close->AddComponent<Image>();
    disc->shape = Image::Shape::Circle;
    disc->color = Color{0, 0, 0, 0.55f};
    RectTransform* rt = close->GetComponent<RectTransform>();
    // With anchor and pivot both at the top right corner, the 44-unit disc covers 14 to 58 units
    // in from the top and right edges.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(1, 1);
    rt->anchoredPosition = Vec2(-14, -14);
    rt->sizeDelta = Vec2(44, 44);
    GameObject* x = world->CreateObject("X", &close->transform());
    Text* t = x->AddComponent<Text>();
    t->text.assign(1, 'X');  // not = "X": GCC 12 misreads the short literal copy (-Wrestrict)
    t->fontSize = 24;
    t->alignment = TextAnchor::MiddleCenter;
    Stretch(*x);
    // The handler captures a reference to the canvas rather than this, since the card can stay
    // open only as long as the canvas does, and Destroy may already have removed it.
    Ref<GameObject> root = canvas;
    close->AddComponent<Button>()->onClick += [root] {
      if (GameObject* go = root.get()) go->world().Destroy(go);
    };
    root_ = canvas;
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    if (GameObject* go = root_.get()) go->world().Destroy(go);
  }
  std::string GetResponseInfo() const override {
    std::string info = "house advert ";
    info.append(kCreatives[creative_].title);
    info.append(" (local network)");
    return info;
  }

 private:
  int creative_;
  bool shown_ = false;
  bool destroyed_ = false;
  Ref<GameObject> root_;
};

}  // namespace

const LocalAdNetwork::Creative& LocalAdNetwork::CreativeAt(int index) {
  // Out-of-range indices land on the nearest entry: with five creatives, -1 gives 0 and 7 gives 4.
  return kCreatives[static_cast<size_t>(std::clamp(index, 0, creativeCount() - 1))];
}

int LocalAdNetwork::creativeCount() { return static_cast<int>(std::size(kCreatives)); }

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(Options{}) {}

LocalAdNetwork::LocalAdNetwork(Options options) : options_(options), rng_(options.seed) {
  // Started in the constructor body, when all members the worker uses have been constructed.
  thread_ = std::thread([this] { Worker(); });
}

LocalAdNetwork::~LocalAdNetwork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing the flag and starting to
    // wait. A callback already running finishes before the join returns; jobs still queued are
    // dropped and their callbacks do not run.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LocalAdNetwork::Initialize(std::function<void()> done) {
  if (done) Schedule(std::move(done));
}

std::unique_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string&, AdSize, AdPosition position) {
  // A view may outlive the network (the SDK was replaced): then its loads go nowhere.
  std::weak_ptr<int> alive = alive_;
  auto load = [this, alive](std::shared_ptr<AdFill> fill) {
    if (alive.expired()) return;
    Schedule([this, fill] {
      int creative = 0;
      if (!Decide(creative)) return;  // no fill: the slot stays empty, as a phone banner does
      // The creative must be stored before the flag, because the main thread reads the index as
      // soon as it sees the flag set.
      fill->creative.store(creative);
      fill->filled.store(true);
    });
  };
  return std::make_unique<LocalBannerView>(std::move(load), position);
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId, const AdRequest&, InterstitialLoaded loaded) {
  if (!loaded) return;
  if (adUnitId.empty()) {
    // The refusal is queued too, so the caller gets its answer on the worker after a delay, as
    // with other outcomes, and not from inside this call.
    Schedule([loaded] { loaded(nullptr, LoadAdError{1, "Invalid request: empty ad unit id."}); });
    return;
  }
  Schedule([this, loaded] {
    int creative = 0;
    if (Decide(creative))
      loaded(std::make_shared<LocalInterstitialAd>(creative), std::nullopt);
    else
      loaded(nullptr, LoadAdError{3, "No fill."});
  });
}

// Counts decisions, not requests: jobs already waiting use up the failures first, banners and
// interstitials alike. A negative count clears it.
void LocalAdNetwork::FailNext(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  failNext_ = std::max(0, count);
}

void LocalAdNetwork::Schedule(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The upper bound is raised to at least the lower one, as the distribution requires; a minimum
    // of 0.5 with a maximum of 0.2 gives 0.5.
    std::uniform_real_distribution<float> latency(options_.minLatency,
                                                  std::max(options_.minLatency, options_.maxLatency));
    const auto delay = std::chrono::duration<float>(std::max(0.0f, latency(rng_)));
    jobs_.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(delay), std::move(fn)});
  }
  // Wakes the worker even if it is already waiting for a job, as the new one may be due sooner.
  wake_.notify_all();
}

// Forced failures are spent before any random draw. After that a draw from 0 up to 1 is compared
// with the failure rate, so a rate of 0 refuses nothing. On refusal the output index is left
// untouched.
bool LocalAdNetwork::Decide(int& creative) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failNext_ > 0) {
    --failNext_;
    return false;
  }
  if (std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < options_.failureRate) return false;
  creative = std::uniform_int_distribution<int>(0, creativeCount() - 1)(rng_);
  return true;
}

// Holds the lock except while waiting or running a callback. Each wake-up goes back to the loop's
// start, so a stop request, an earlier job or a spurious wake-up is handled by looking again.
void LocalAdNetwork::Worker() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (jobs_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return a.due < b.due; });
    if (const Clock::time_point due = next->due; due > Clock::now()) {
      // By value: the wait lets go of the lock, and a Schedule meanwhile may move the jobs.
      wake_.wait_until(lock, due);
      continue;
    }
    // Moved out before the erase, which invalidates the iterator and destroys the stored job.
    std::function<void()> run = std::move(next->run);
    jobs_.erase(next);
    lock.unlock();  // callbacks take the lock themselves (Decide) and may schedule more
    run();
    lock.lock();
  }
}

}  // namespace platform
