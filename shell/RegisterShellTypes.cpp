/*
 * Ties the shell's component classes and their fields to string names in the type registry, then
 * gives the scene manager two callables into the customization code. The registry is a single
 * shared object, so the order of the registrations below carries no data from one to the next.
 */
#include "shell/RegisterShellTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/MainCar_SceneManager.h"
#include "shell/ADS.h"
#include "shell/ADS2.h"
#include "shell/City_Spawn.h"
#include "shell/CloseRat.h"
#include "shell/CloseRatImage.h"
#include "shell/GameMenu.h"
#include "shell/LaunchMenu.h"
#include "shell/LoadingGameScene.h"
#include "shell/MainCar_Customization.h"
#include "shell/MainCar_CustomizerExample.h"
#include "shell/PageController.h"
#include "shell/Rat.h"
#include "shell/Stars.h"
#include "shell/VehicleSelect.h"
#include "shell/starsactive.h"

void RegisterShellTypes() {
  platform::TypeRegistry& r = platform::TypeRegistry::Get();
  // The strings are lookup names of their own: renaming a member in C++ does not change them, and
  // data that uses a name depends on the string staying the same. CurrentCar is left out because
  // the showroom sets it itself when it spawns a car.
  r.Component<VehicleSelect>("VehicleSelect")
      .Field("ID", &VehicleSelect::ID)
      .Field("NextArrow", &VehicleSelect::NextArrow)
      .Field("PrevArrow", &VehicleSelect::PrevArrow)
      .Field("LockedCar", &VehicleSelect::LockedCar)
      .Field("startDelay", &VehicleSelect::startDelay)
      .Field("levelName", &VehicleSelect::levelName);
  r.Component<City_Spawn>("City_Spawn");
  r.Component<LoadingGameScene>("LoadingGameScene")
      .Field("loadwind", &LoadingGameScene::loadwind)
      .Field("delay", &LoadingGameScene::delay);
  r.Component<PageController>("PageController")
      .Field("privacyPolicy", &PageController::privacyPolicy)
      .Field("RateApp", &PageController::RateApp)
      .Field("MoreGames", &PageController::MoreGames)
      .Field("buttons", &PageController::buttons)
      .Field("back", &PageController::back)
      .Field("Title", &PageController::Title)
      .Field("loadingPanel", &PageController::loadingPanel)
      .Field("progressBar", &PageController::progressBar);
  r.Component<ADS>("ADS").Field("loading", &ADS::loading);
  r.Component<ADS2>("ADS2");
  // With startt registered, data can switch the timer off: when it is false, OnEnable returns
  // before scheduling anything.
  r.Component<Rat>("Rat").Field("rat", &Rat::rat).Field("startt", &Rat::startt).Field("delay", &Rat::delay);
  r.Component<CloseRat>("CloseRat").Field("rat", &CloseRat::rat).Field("grey", &CloseRat::grey);
  r.Component<CloseRatImage>("CloseRatImage").Field("rat", &CloseRatImage::rat).Field("grey", &CloseRatImage::grey);
  // The empty stars, button1 to button5, are not registered here or for starsactive, since neither
  // class reads them.
  r.Component<Stars>("Stars")
      .Field("button11", &Stars::button11)
      .Field("button22", &Stars::button22)
      .Field("button33", &Stars::button33)
      .Field("button44", &Stars::button44)
      .Field("button55", &Stars::button55)
      .Field("close", &Stars::close)
      .Field("market", &Stars::market);
  r.Component<starsactive>("starsactive")
      .Field("button11", &starsactive::button11)
      .Field("button22", &starsactive::button22)
      .Field("button33", &starsactive::button33)
      .Field("button44", &starsactive::button44)
      .Field("button55", &starsactive::button55)
      .Field("close", &starsactive::close)
      .Field("market", &starsactive::market);

  r.Component<LaunchMenu>("LaunchMenu");
  r.Component<GameMenu>("GameMenu");

  MainCar_SceneManager::CustomizationHooks hooks;
  hooks.loadStats = &MainCar_Customization::LoadStats;
  // The panel is looked up on each call rather than captured here, so one created after
  // registration is still found, and the hook does nothing while there is none.
  hooks.refreshPanel = [] {
    if (MainCar_CustomizerExample* panel = MainCar_CustomizerExample::Instance()) panel->CheckUIs();
  };
  MainCar_SceneManager::SetCustomizationHooks(hooks);
}
