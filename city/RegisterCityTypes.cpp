/*
 * Enters three city components in the process-wide type registry, tying each string name to a
 * class and its member pointers; scenes name the components by these strings, so changing one
 * affects them.
 */
#include "city/RegisterCityTypes.h"

#include "city/CityCarSpawn.h"
#include "city/CityGenerator.h"
#include "city/CityLod.h"
#include "platform/assets/TypeRegistry.h"

using namespace platform;

void RegisterCityTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  r.Component<CityGenerator>("CityGenerator")
      .Field("layout", &CityGenerator::layout)
      .Field("seed", &CityGenerator::seed);
  r.Component<CityLod>("CityLod")
      .Field("detailDistance", &CityLod::detailDistance)
      .Field("furnitureDistance", &CityLod::furnitureDistance);
  r.Component<CityCarSpawn>("CityCarSpawn").Field("carTemplate", &CityCarSpawn::carTemplate);
}
