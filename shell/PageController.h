#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace platform {
class AsyncOperation;
class Image;
class Text;
}  // namespace platform

// The menu pages: paints them in Script's theme colours, and carries the menu's actions (Play, Home,
// store rating page, privacy policy). Play and Home load their scene in the background while the
// current one keeps running; `loadingPanel` with its `progressBar` shows how far the load is.
class PageController : public platform::Component {
 public:
  std::string privacyPolicy;  // given in the scene, not read
  std::string RateApp;        // package identifier the Rate action opens in the store
  std::string MoreGames;      // not read
  // Coloured with Script::Button, Script::Text and Script::BackColor: an entry's Text if it has one,
  // else its Image, else whatever graphic draws it.
  std::vector<platform::Ref<platform::GameObject>> buttons, back, Title;
  platform::Ref<platform::GameObject> loadingPanel;  // shown while a scene loads
  platform::Ref<platform::Image> progressBar;        // filled to the load's progress

  PageController();

  void _Play();
  void _Home();
  void _RateApp();
  void Policy();
  void _MoreGames() {}

  /// "#RRGGBB" with alpha 1; nothing for any other text.
  static std::optional<platform::Color> ParseHtmlColor(const std::string& text);
  /// Sets the colour of every entry of `group` (see the fields); a missing entry is skipped with a warning.
  static void Paint(const std::vector<platform::Ref<platform::GameObject>>& group, const platform::Color& color);

  void Start() override;
  void Update() override;

  /// The load in progress, if any (tests).
  const platform::AsyncOperation* loadInProgress() const { return load_.get(); }

 private:
  void Load(const char* scene);
  std::shared_ptr<platform::AsyncOperation> load_;
};
