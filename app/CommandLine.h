#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

/// What `citydrive` was asked to do.
struct CommandLine {
  bool headless = false;
  bool help = false;
  std::string scene;         // empty: the game's first scene
  int frames = -1;           // headless frames to run; -1: the mode's default
  std::string screenshot;    // PNG of the last frame
  std::string shotsDir;      // one PNG per camera view
  std::string portraitsDir;  // one PNG per car template
  std::string drive;         // scripted drive: built-in name or script file
  std::string car;           // vehicle template for a scripted drive
  std::string csv;           // trace file of a scripted drive
  std::string audioOut;      // WAV of what the listener heard during a headless run
  std::string prefs;         // preference file; empty: the user data folder
  std::uint32_t seed = 1;    // random seed, so runs repeat
  std::string input;         // scripted input: built-in name or script file
  std::string controller;    // controller type for the run (Keyboard, Mobile, XBox360One, ...)
  std::string mobile;        // touch steering method (TouchScreen, Gyro, SteeringWheel, Joystick)
  bool hud = true;           // the HUD canvas is drawn
  int width = 1280;
  int height = 720;

  /// Parses argv, or says which argument was wrong and why.
  static platform::Result<CommandLine> Parse(const std::vector<std::string>& args);
  static const char* Usage();
};
