#pragma once

// Registers the vehicle's settings records and components with the type registry, so settings assets
// and vehicle templates load from JSON. Safe to call more than once.
void RegisterVehicleTypes();
