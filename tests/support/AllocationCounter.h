#pragma once

// Counts the program's heap allocations between Begin() and End(). Link AllocationCounter.cpp into the
// one binary that measures: it replaces the global operator new/delete.
namespace allocation_counter {

/// Zeroes the count and starts counting.
void Begin();
/// Stops counting and returns the allocations since Begin().
long End();

}  // namespace allocation_counter
