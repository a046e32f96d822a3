#pragma once

/// Registers the city's components with the type registry (scenes name them).
void RegisterCityTypes();
