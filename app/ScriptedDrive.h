#pragma once

#include <string>
#include <string_view>

#include "app/DriveScript.h"
#include "app/DriveSummary.h"
#include "platform/core/Result.h"

struct CommandLine;

/// Drives `carPath` through the script on a fresh world, or says why the car or the settings cannot be
/// loaded (the loaders have logged it too). With `audioOut`, what a listener riding behind the car
/// hears is written there as a WAV.
platform::Result<DriveSummary> RunDrive(const DriveScript& script, const std::string& carPath,
                                        const std::string& audioOut = {});

/// `citydrive --headless --drive SCRIPT [--car PATH] [--csv FILE]`: spawns a vehicle template on a
/// flat asphalt ground and drives it through the same input record a player fills, then prints the
/// summary (`key: value` lines). Returns the process exit code.
int RunScriptedDrive(const CommandLine& cl);

/// The resource path of the template --car names: a resource path ("0_Car"), its file name
/// ("0_Car.json") or the file itself under the resources folder ("assets/Resources/0_Car.json").
std::string CarResourcePath(std::string_view car);

/// The template a drive uses when --car is not given.
inline constexpr const char* kDefaultDriveCar = "0_Car";
