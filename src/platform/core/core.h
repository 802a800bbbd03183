#pragma once
// What every behaviour stands on: objects, behaviours, scenes, the name registry, the
// engine's frame and the clock. Game code includes this and the service headers it uses.
#include "platform/clock/clock.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
