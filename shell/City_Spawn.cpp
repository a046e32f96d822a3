/*
 * Start clones the stored car here; a failed load leaves none.
 */
#include "shell/City_Spawn.h"

#include "shell/CarTemplates.h"

void City_Spawn::Start() {
  CarTemplates::Spawn(world(), CarTemplates::StoredCarID(), transform().position(), transform().rotation());
}
