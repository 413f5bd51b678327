/*
 * Returns the version as a string literal, valid for the whole run.
 */
#include "game/Version.h"
namespace skylane {
const char* Version() { return "0.1.0"; }
}
