#pragma once
// An empty list with its room made now: scratch lists kept for the program use it so they do not
// grow in the middle of a frame.  `static std::vector<T> scratch = WithRoom<T>(n);`
#include <cstddef>
#include <vector>

namespace engine {

template <typename T>
std::vector<T> WithRoom(size_t n) {
    std::vector<T> v;
    v.reserve(n);
    return v;
}

}  // namespace engine
