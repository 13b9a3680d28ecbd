#pragma once
// The scene-wide queries need the world's object list.
#include "engine/World.h"
