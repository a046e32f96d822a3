/*
 * Turns the argument list into a CommandLine in a single pass, then checks the options that depend
 * on each other. The first problem ends the parse with an Error that holds only a message, and no
 * partly filled CommandLine gets out. Nothing here opens a file or looks up a scene, script or
 * controller name, so those strings are passed on as typed.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>

namespace {

// 64 bits on every target, so the whole seed range fits wherever `long` is 32 bits.
bool ParseInt(const std::string& text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  // The whole text must be the number: "12x" stops short of the end, while an empty string, a
  // leading space or a plus sign fails in from_chars. A number that parses but lies outside lo..hi
  // has already been written to out, so callers use out only after a true result.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

platform::Error Refused(std::string why) { return platform::Error{"", "", "", std::move(why)}; }

}  // namespace

// The defaults and ranges quoted here are plain text. They have to be changed together with the
// initialisers in CommandLine and the limits in Parse.
const char* CommandLine::Usage() {
  return "usage: citydrive [options]\n"
         "  (no options)          play in a window; Escape or closing the window quits, F1 shows the overlay\n"
         "  --headless            no window: run a scene offscreen for a number of frames and print a summary\n"
         "  --scene NAME          start in scene NAME (assets/Scenes/NAME.json) instead of the first scene\n"
         "  --frames N            headless: run N fixed 1/60 s frames after the scene is in (default 300)\n"
         "  --screenshot FILE     headless: write the last frame as a PNG\n"
         "  --shots DIR           headless: drive a few seconds and write one PNG per camera view into DIR\n"
         "  --portraits DIR       headless: a studio view of every car template, one PNG each, into DIR\n"
         "  --drive SCRIPT        headless tuning run: a built-in script name or a script file\n"
         "  --car NAME            vehicle template of the drive: resource name or file (0_Car, 0_Car.json)\n"
         "  --csv FILE            write the drive's per-step trace as CSV\n"
         "  --audio-out FILE      headless: write what the listener hears as a WAV file\n"
         "  --prefs FILE          keep preferences in FILE instead of the user data folder\n"
         "  --seed N              random seed, 0 to 4294967295 (default 1), so runs repeat\n"
         "  --size WxH            window or offscreen frame size in points, 16 to 8192 (default 1280x720)\n"
         "  --input SCRIPT        scripted input: touch-gas, wheel-left, joystick-right, tilt-right, pick-car-2\n"
         "                        or a JSON file of timed input\n"
         "  --controller TYPE     controller type: Keyboard, Mobile, XBox360One, LogitechSteeringWheel, Custom\n"
         "  --mobile METHOD       touch steering with Mobile: TouchScreen, Gyro, SteeringWheel, Joystick\n"
         "  --hud on|off          draw the driving HUD (default on)\n"
         "  --help, -h            this list\n";
}

platform::Result<CommandLine> CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine cl;
  std::string error;
  // A repeated option overwrites the earlier one, so the last wins. --help only sets its flag and
  // the loop goes on, so a bad argument after it is still refused.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the option's value and moves i past it, so the loop doesn't read the value as an
    // option. A next argument that starts with "--" counts as a missing value: "--scene
    // --headless" is refused. A single dash passes, so "--seed -1" gets the range message instead.
    // The reference a was bound before i moves and still names the option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--scene") {
      if (!value(cl.scene)) return Refused(error);
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return Refused(error);
    } else if (a == "--shots") {
      if (!value(cl.shotsDir)) return Refused(error);
    } else if (a == "--portraits") {
      if (!value(cl.portraitsDir)) return Refused(error);
    } else if (a == "--drive") {
      if (!value(cl.drive)) return Refused(error);
    } else if (a == "--car") {
      if (!value(cl.car)) return Refused(error);
    } else if (a == "--csv") {
      if (!value(cl.csv)) return Refused(error);
    } else if (a == "--audio-out") {
      if (!value(cl.audioOut)) return Refused(error);
    } else if (a == "--prefs") {
      if (!value(cl.prefs)) return Refused(error);
    } else if (a == "--input") {
      if (!value(cl.input)) return Refused(error);
    } else if (a == "--controller") {
      if (!value(cl.controller)) return Refused(error);
    } else if (a == "--mobile") {
      if (!value(cl.mobile)) return Refused(error);
    } else if (a == "--hud") {
      if (!value(v)) return Refused(error);
      if (v != "on" && v != "off") {
        error = "--hud wants on or off, got '" + v + "'";
        return Refused(error);
      }
      cl.hud = v == "on";
    } else if (a == "--frames") {
      std::int64_t n = 0;
      if (!value(v)) return Refused(error);
      if (!ParseInt(v, 0, 10'000'000, n)) {
        error = "--frames wants a whole number from 0 to 10000000, got '" + v + "'";
        return Refused(error);
      }
      // The upper limit of ten million keeps this narrowing lossless.
      cl.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      std::int64_t n = 0;
      if (!value(v)) return Refused(error);
      if (!ParseInt(v, 0, UINT32_MAX, n)) {
        error = "--seed wants a whole number from 0 to 4294967295, got '" + v + "'";
        return Refused(error);
      }
      cl.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--size") {
      if (!value(v)) return Refused(error);
      const size_t x = v.find('x');
      std::int64_t w = 0, h = 0;
      // The npos test must come first: npos + 1 wraps to 0, and the second substr would then take
      // the whole text. "1280x720" splits into 1280 and 720; "800x600x2" fails because "600x2" is
      // not a whole number.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) || !ParseInt(v.substr(x + 1), 16, 8192, h)) {
        error = "--size wants WIDTHxHEIGHT between 16 and 8192, got '" + v + "'";
        return Refused(error);
      }
      cl.width = static_cast<int>(w);
      cl.height = static_cast<int>(h);
    } else {
      error = "unknown option '" + a + "'";
      return Refused(error);
    }
  }
  // Checked after the loop so that options may come in any order: "--csv out.csv --drive accel" is
  // fine.
  if ((!cl.car.empty() || !cl.csv.empty()) && cl.drive.empty()) {
    error = "--car and --csv belong to a scripted drive (--drive SCRIPT)";
    return Refused(error);
  }
  // A scripted drive is enough without --headless, so --drive with --audio-out passes.
  if (!cl.audioOut.empty() && !cl.headless && cl.drive.empty()) {
    error = "--audio-out records a headless run (--headless)";
    return Refused(error);
  }
  return cl;
}
