#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/input/InputScriptPlayer.h"

namespace platform {
class World;
}
struct CommandLine;

/// A headless run's driver input: the controller type and touch steering method asked for, a
/// scripted input played through the input module as the run goes, the HUD on or off, and the
/// summary of how the player car answered (source, speed, steer, heading change).
class InputPlayback {
 public:
  /// The built-in scripts (`touch-gas` and the rest) as JSON; nullptr for another name.
  static const char* BuiltInScript(const std::string& name);

  /// Reads --input, --controller and --mobile and applies the last two to the settings. A built-in
  /// script picks Mobile and the method it is made for unless the options name others.
  bool Prepare(const CommandLine& cl, std::string& error);
  /// After the scene is in: the HUD shown or hidden, and the script's widget finder.
  void Start(platform::World& world, bool hud);
  /// Before each frame: queues the script's due events and follows the player car's heading.
  void BeforeFrame(platform::World& world, float time);
  /// input_source, speed_kmh at the end, steer_input (the strongest steer the car got, signed: right
  /// positive) and heading_change_deg (positive: turned right).
  void WriteSummary(std::FILE* out, platform::World& world) const;
  /// Time of the script's last event, s; 0 without a script.
  float lastEventTime() const;

 private:
  std::unique_ptr<platform::InputScriptPlayer> player_;
  platform::InputScript script_;
  bool hasScript_ = false;
  bool headingKnown_ = false;
  float lastYaw_ = 0.0f;
  float headingChange_ = 0.0f;
  float strongestSteer_ = 0.0f;
};
