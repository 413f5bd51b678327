/*
 * Turns an item id into a thumbnail path and the PNG behind it into a sprite. Load depends on
 * FileFor, which returns an empty path when IsSafeId rejects the id, so a rejected id never
 * reaches the disk. Both failures end in a logged warning and a null sprite, which callers must
 * expect.
 */
#include "game/shop/ShopIcons.h"

#include <filesystem>

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#ifndef SKYLANE_THUMBNAIL_DIR
// Used only when the build defines no folder; being relative, it is resolved against the working
// directory.
#define SKYLANE_THUMBNAIL_DIR "thumbnails"
#endif

namespace skylane {
using namespace engine;

bool ShopIcons::IsSafeId(const std::string& id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (char c : id)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    // After the character checks, the path library must also agree that the id is a single
    // component.
    const std::filesystem::path p(id);
    return !p.is_absolute() && !p.has_root_path() && p.filename() == p;
}

std::string ShopIcons::FileFor(const std::string& dir, const std::string& id) {
    if (!IsSafeId(id)) return {};
    // The extension is appended to the id rather than replaced, so "a.b" becomes "a.b.png".
    return (std::filesystem::path(dir) / (id + ".png")).string();
}

std::shared_ptr<Sprite> ShopIcons::Load(const std::string& dir, const std::string& id) {
    const std::string file = FileFor(dir, id);
    if (file.empty()) {
        Log::Warning("Shop: refusing the icon of item {:?}: not a plain name", id);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, matching RGBA8
    // below.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::Warning("Shop: no thumbnail {}", file);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Create(w, h, TextureFormat::RGBA8, pixels, TextureFilter::Linear);
    stbi_image_free(pixels);
    return sprite;
}

std::string ShopIcons::DefaultDir() { return SKYLANE_THUMBNAIL_DIR; }

}  // namespace skylane
