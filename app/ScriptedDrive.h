#pragma once

#include <optional>
#include <string>

#include "app/DriveScript.h"
#include "app/DriveSummary.h"

struct CommandLine;

/// Drives `carPath` through the script on a fresh world; nothing, with `error`, when the car or the
/// settings cannot be loaded. With `audioOut`, what a listener riding behind the car hears is written
/// there as a WAV.
std::optional<DriveSummary> RunDrive(const DriveScript& script, const std::string& carPath, std::string& error,
                                     const std::string& audioOut = {});

/// `citydrive --headless --drive SCRIPT [--car PATH] [--csv FILE]`: spawns a vehicle template on a
/// flat asphalt ground and drives it through the same input record a player fills, then prints the
/// summary (`key: value` lines). Returns the process exit code.
int RunScriptedDrive(const CommandLine& cl);

/// The template a drive uses when --car is not given.
inline constexpr const char* kDefaultDriveCar = "0_Car";
