#pragma once

/// Registers every component and record the game's assets name, platform and game alike.
/// Safe to call more than once.
void RegisterGameTypes();
