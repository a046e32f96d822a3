#include "app/CommandLine.h"

#include <charconv>

namespace {

bool ParseInt(const std::string& text, long lo, long hi, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

}  // namespace

const char* CommandLine::Usage() {
  return "usage: citydrive [--headless] [--scene NAME] [--frames N] [--screenshot FILE.png] [--shots DIR]\n"
         "                 [--portraits DIR]\n"
         "                 [--drive SCRIPT [--car PATH] [--csv FILE]] [--seed N] [--size WxH]\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (!value(cl.scene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else if (a == "--shots") {
      if (!value(cl.shotsDir)) return std::nullopt;
    } else if (a == "--portraits") {
      if (!value(cl.portraitsDir)) return std::nullopt;
    } else if (a == "--drive") {
      if (!value(cl.drive)) return std::nullopt;
    } else if (a == "--car") {
      if (!value(cl.car)) return std::nullopt;
    } else if (a == "--csv") {
      if (!value(cl.csv)) return std::nullopt;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 0, 10'000'000, n)) {
        error = "--frames wants a whole number from 0 to 10000000, got '" + v + "'";
        return std::nullopt;
      }
      cl.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 0, 4294967295L, n)) {
        error = "--seed wants a whole number from 0 to 4294967295, got '" + v + "'";
        return std::nullopt;
      }
      cl.seed = static_cast<unsigned>(n);
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) || !ParseInt(v.substr(x + 1), 16, 8192, h)) {
        error = "--size wants WIDTHxHEIGHT between 16 and 8192, got '" + v + "'";
        return std::nullopt;
      }
      cl.width = static_cast<int>(w);
      cl.height = static_cast<int>(h);
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if ((!cl.car.empty() || !cl.csv.empty()) && cl.drive.empty()) {
    error = "--car and --csv belong to a scripted drive (--drive SCRIPT)";
    return std::nullopt;
  }
  return cl;
}
