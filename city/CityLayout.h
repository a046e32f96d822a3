#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// The small authored asset the city is generated from (with a seed): grid size, street and block
/// measures, how many junctions get lights, building heights and the satellite district.
/// Lengths in metres.
struct CityLayout {
  int seed = 7;                    // chooses parks, lit junctions, buildings; the street grid is fixed
  int blocksX = 6;                 // blocks of the main district along x
  int blocksZ = 6;                 // and along z
  float blockPitch = 64.0f;        // junction centre to junction centre
  float roadHalfWidth = 5.0f;      // carriageway, centre line to kerb
  float laneOffset = 2.0f;         // lane centre from the road's centre line (the containers' width)
  float junctionHalfSize = 8.0f;   // junction centre to where the road pieces begin
  float cornerRadius = 14.0f;      // centre-line radius of the curves at district corners
  float pavementWidth = 3.0f;      // kerb to building line
  float kerbHeight = 0.15f;        // pavements stand this much above the road
  float litJunctionShare = 0.75f;  // four-way junctions with traffic lights; the others give way
  float parkShare = 0.12f;         // blocks laid out as parks
  int minFloors = 2;
  int maxFloors = 14;
  float floorHeight = 3.2f;
  float bayWidth = 3.0f;               // one window bay of a facade
  float lampSpacing = 30.0f;           // street lamps along a road piece
  bool satellite = true;               // a small district east of the main one, joined by a road
  int satelliteBlocks = 2;             // its blocks along x and z
  float satelliteRoadLength = 190.0f;  // junction centre to junction centre

  /// Reads "<Resources>/<path>.json"; fields left out keep their defaults. A bad file or value is
  /// refused with the file and field named, and `out` is left as it was.
  static platform::Result<void> Load(std::string_view resourcePath, CityLayout& out);
  /// Empty when every value is usable, else the first field that is not.
  std::string Validate() const;
};
