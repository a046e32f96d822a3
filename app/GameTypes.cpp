#include "app/GameTypes.h"

#include "vehicle/RegisterVehicleTypes.h"

void RegisterGameTypes() { RegisterVehicleTypes(); }
