/*
 * Parses three theme colour strings at start and paints a group of objects with each, then serves
 * the menu's actions. Load starts a background scene load and keeps its handle in load_. Update
 * polls that handle to move the progress bar, and drops it on failure so that a later tap can load
 * again.
 */
#include "shell/PageController.h"

#include <cctype>

#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/render/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/Script.h"

using namespace platform;

PageController::PageController() {
  // Each group starts as 18 empty references; one still empty at Start gets a warning from Paint
  // instead of a colour.
  buttons.resize(18);
  back.resize(18);
  Title.resize(18);
}

std::optional<Color> PageController::ParseHtmlColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  float rgb[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      // The digits of channel i sit at 1 + 2i and 2 + 2i. In "#787955" blue is "55": 5 * 16 + 5 =
      // 85, and 85 / 255 is about 0.333.
      const char c = text[static_cast<size_t>(1 + 2 * i + k)];
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    rgb[i] = static_cast<float>(v) / 255.0f;
  }
  return Color{rgb[0], rgb[1], rgb[2], 1.0f};
}

void PageController::Paint(const std::vector<Ref<GameObject>>& group, const Color& color) {
  for (size_t i = 0; i < group.size(); ++i) {
    GameObject* go = group[i].get();
    if (!go) {
      Log::Warning("PageController: colour entry " + std::to_string(i) + " is missing; skipped");
      continue;
    }
    if (auto* text = go->GetComponent<Text>())
      text->color = color;
    else if (auto* image = go->GetComponent<Image>())
      image->color = color;
    else if (auto* graphic = go->GetComponent<Graphic>())
      graphic->color = color;
  }
}

void PageController::Start() {
  const std::pair<const std::vector<Ref<GameObject>>*, const std::string*> groups[] = {
      {&buttons, &Script::Button}, {&Title, &Script::Text}, {&back, &Script::BackColor}};
  // A string that does not parse leaves its group in the colours it already has.
  for (const auto& [group, colour] : groups)
    if (auto c = ParseHtmlColor(*colour)) Paint(*group, *c);
  if (GameObject* panel = loadingPanel.get()) panel->SetActive(false);
}

void PageController::Update() {
  if (!load_) return;
  if (Image* bar = progressBar.get()) bar->fillAmount = load_->progress();
  if (load_->failed()) {
    Log::Error("The scene could not be loaded: " + load_->error());
    if (GameObject* panel = loadingPanel.get()) panel->SetActive(false);
    // Without the reset the same error would be logged on every later update.
    load_.reset();
  }
}

void PageController::Load(const char* scene) {
  if (load_ && !load_->isDone()) return;  // one background load at a time; a second tap waits for it
  if (GameObject* panel = loadingPanel.get()) panel->SetActive(true);
  if (Image* bar = progressBar.get()) bar->fillAmount = 0.0f;
  load_ = SceneLoader::LoadSceneAsync(world(), scene);
}

void PageController::_Play() { Load("GameScene"); }

void PageController::_Home() { Load("LaunchScene"); }

void PageController::_RateApp() { Application::OpenURL("market://details?id=" + RateApp); }

void PageController::Policy() { Application::OpenURL(Script::privacy); }
