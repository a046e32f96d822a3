#pragma once

// Registers the touch controls and the dashboard (and the platform's UI widgets they sit on) with
// the type registry, and points the input manager at the touch controls. Safe to call more than once.
void RegisterUITypes();
