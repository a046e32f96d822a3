#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

/// Once per process: game types registered, logs kept quiet (a refused file is the expected outcome),
/// and a scratch assets root whose Resources/ and Scenes/ link every shipped asset so hostile files can
/// name real templates.
const std::filesystem::path& ScratchRoot();

/// Writes the input to `relative` under the scratch root and points Resources at it again, which
/// forgets every asset cached from the previous input.
std::filesystem::path WriteInput(std::string_view relative, const uint8_t* data, size_t size);

}  // namespace fuzz
