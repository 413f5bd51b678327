/*
 * Declares the version getter, which hands callers a read-only C string.
 */
#pragma once
namespace skylane {
const char* Version();
}
