#pragma once
// Reads the frame just rendered (call between the Render and Present phases) and writes PNGs.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // RGBA8 of the screen, rows top to bottom. Empty on the null backend.
    static std::vector<uint8_t> ReadScreen(int& width, int& height);
    static bool SavePNG(const std::string& path);
    static bool WritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace engine
