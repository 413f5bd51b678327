#pragma once
// Item thumbnails on disk: one PNG per catalogue item, named by its id. Ids come from content, so
// only a plain name may become a file name: no separators, no "." or "..", nothing absolute.
#include <memory>
#include <string>

namespace engine {
struct Sprite;
}

namespace skylane {

struct ShopIcons {
    static bool IsSafeId(const std::string& id);
    // The file of an item's thumbnail in `dir`; empty for an id that is not a plain name.
    static std::string FileFor(const std::string& dir, const std::string& id);
    // The thumbnail as a sprite; none when the id is refused or the file is missing or unreadable.
    static std::shared_ptr<engine::Sprite> Load(const std::string& dir, const std::string& id);
    // The thumbnails made with the build.
    static std::string DefaultDir();
};

}  // namespace skylane
