/*
 * Holds the one clock state behind Time's static accessors.
 */
#include "engine/core/Time.h"

namespace engine {
Time::State Time::s;
}
