#pragma once

// Registers the game shell's components (menus, showroom, spawner, rating prompt, adverts,
// customization panel) with the type registry and connects customization to the scene manager.
// Safe to call more than once.
void RegisterShellTypes();
