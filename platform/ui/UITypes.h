#pragma once

namespace platform {

/// Registers the UI widgets and UIShape with the type registry, so canvases can be authored as
/// object trees (scenes and templates). Safe to call more than once.
void RegisterUITypes();

}  // namespace platform
