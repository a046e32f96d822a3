#pragma once

class MainCarControllerVV3;

// The vehicle's own sounds: the looping sources made on creation (engine layers with their
// off-throttle twins, idle, wind, brake squeal, reversing beeper, nitrous, blow-off, turbo) and their
// mixing from engine speed, throttle, speed, brakes and gear. The controller calls these from its
// creation, frame and step orders; the sources and clips are the controller's fields.
class MainCar_VehicleAudio {
 public:
  // Engine layer levels for one step, before the throttle splits them between on and off layers.
  struct EngineMix {
    float high = 0.0f;   // volume of the high layer
    float mid = 0.0f;    // volume of the medium layer
    float low = 0.0f;    // volume of the low layer
    float idle = 0.0f;   // volume of the idle loop
    float pitch = 0.0f;  // shared pitch of every engine layer (0 with the engine off)
  };

  // Layer shapes: below half the red line the low layer rises with rpm and the medium layer comes in
  // from a third of it; above, the low and medium layers fade as the high layer rises to full at the
  // red line. Pitch runs from minPitch at 0 rpm to maxPitch at the red line.
  static EngineMix Mix(float engineRPM, float maxEngineRPM, bool running, float minPitch, float maxPitch,
                       float maxVolume, float idleVolume);

  // Creates the looping sources under the vehicle's "All Audio Sources" (creation step 11).
  static void CreateAudios(MainCarControllerVV3& vehicle);
  // Every physics step: engine layers and idle.
  static void EngineSounds(MainCarControllerVV3& vehicle);
  // Every frame: wind from speed, brake squeal from the front brakes.
  static void Audio(MainCarControllerVV3& vehicle);
  // Every physics step while the vehicle obeys its controls: the beeper plays only in reverse, louder
  // and higher with speed up to first gear's up-shift speed.
  static void ReversingSound(MainCarControllerVV3& vehicle);
};
