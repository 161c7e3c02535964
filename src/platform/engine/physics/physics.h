#pragma once
// Everything game code needs of the 2D physics.
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/joint2d.h"
#include "platform/engine/physics/physics2d.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody2d.h"
