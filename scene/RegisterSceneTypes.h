#pragma once

// Registers the scene orchestration components with the type registry, so scenes can place the
// scene manager with its authored flags. Safe to call more than once.
void RegisterSceneTypes();
