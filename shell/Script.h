#pragma once

#include <string>

// The app's fixed configuration: the menu's theme colours ("#RRGGBB"), the advert unit identifiers of
// the house network and the privacy-policy address.
struct Script {
  static inline const std::string Button = "#787955";     // menu buttons
  static inline const std::string Text = "#F6EFE7";       // menu titles
  static inline const std::string BackColor = "#BA864E";  // menu backgrounds
  static inline const std::string AdmobBanner = "citydrive-house/banner-top";
  static inline const std::string AdmobInter = "citydrive-house/interstitial";
  static inline const std::string AdmobReward = "citydrive-house/rewarded";  // nothing reads it
  static inline const std::string privacy = "https://citydrive.example.com/privacy";
};
