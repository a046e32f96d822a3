#pragma once

// Registers the camera components (rig, view anchors, selection orbit, mirror) and the render camera
// with the type registry, so scenes and vehicle templates that carry them load from JSON. Safe to call
// more than once.
void RegisterCameraTypes();
