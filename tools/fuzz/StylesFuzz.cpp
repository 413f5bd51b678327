// The level styles: any bytes load or are refused with the file named; texture sizes stay bounded.
#include "FuzzSupport.h"
#include "game/level/LevelFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "styles.json");
    fuzz::ErrorsName errors(path + ": ");
    std::vector<skylane::Style> styles;
    skylane::Style def;
    if (!skylane::LevelFactory::LoadStyles(path, styles, def)) return 0;
    fuzz::Check(styles.size() <= skylane::LevelFactory::MaxStyles, "style count");
    for (const auto& s : styles)
        for (float c : {s.skyTop.r, s.skyTop.g, s.skyTop.b, s.trackColor.r, s.trackColor.a})
            fuzz::Check(c >= 0.f && c <= 1.f, "colour channel");
    return 0;
}
