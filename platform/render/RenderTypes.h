#pragma once

namespace platform {

// Registers the render components with the type registry so object trees using them load from JSON:
// MeshFilter ("mesh": a built-in shape by name: "Box", "Cylinder", "Sphere", "Plane", "Quad"),
// MeshRenderer ("color", "emissionColor", "emissionIntensity" of its own material), Light (its kind as
// "lightType", since "type" names the component) and Camera.
// Safe to call more than once.
void RegisterRenderTypes();

}  // namespace platform
