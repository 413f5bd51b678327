#include "engine/ui/Font.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr const char* DefaultFile = "wqy-microhei.ttc";

// Never deleted, because the static font in Default is destroyed at exit and still erases itself
// from this list.
std::vector<Font*>& Fonts() {
    static auto* v = new std::vector<Font*>;
    return *v;
}

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

// The font file is read as FreeType asks for its parts rather than mapped whole: a CJK face is
// megabytes, and with a mapping every glyph looked up faults in the pages around it too, while
// reads keep only the tables FreeType loads (and one glyph outline at a time) in memory.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    const int fd = (int)stream->descriptor.value;
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 means it is in range
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, (off_t)(offset + done));
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}

void CloseFontFile(FT_Stream stream) {
    ::close((int)stream->descriptor.value);
    delete stream;
}

// A stream over the file at `path`, owned by the face it opens (FreeType calls its close).
FT_Stream OpenFontFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    auto* stream = new FT_StreamRec;
    std::memset(stream, 0, sizeof *stream);
    stream->size = (unsigned long)st.st_size;
    stream->descriptor.value = fd;
    stream->read = ReadFontFile;
    stream->close = CloseFontFile;
    return stream;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("[UI] FreeType failed to start");
        return nullptr;
    }
    FT_Face face = nullptr;
    FT_Stream stream = OpenFontFile(path);
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // on failure FreeType has closed the stream already (FT_OPEN_STREAM hands it over)
    if (!stream || FT_Open_Face(lib, &args, faceIndex, &face) != 0) {
        Log::Error("[UI] cannot open font '{}' face {}", path, faceIndex);
        FT_Done_FreeType(lib);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    std::shared_ptr<Font> f(new Font());
    f->_path = path;
    f->_library = lib;
    f->_face = face;
    // Glyphs are rasterised at their size on screen and placed on whole pixels, so each pixel
    // reads one texel: point sampling gives what linear would, and software renderers pay
    // far less for it over the whole UI (plain shapes sample the atlas too).
    f->_texture = Texture::Create(AtlasWidth, AtlasHeight, TextureFormat::R8, nullptr, TextureFilter::Point);
    f->ReserveWhite();
    Fonts().push_back(f.get());
    return f;
}

Font::~Font() {
    std::erase(Fonts(), this);
    // The face belongs to the library, so it is released first.
    if (_face) FT_Done_Face(Face(_face));
    if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

std::string Font::FindDefaultPath() {
    namespace fs = std::filesystem;
    const std::string known = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::error_code ec;
    if (fs::is_regular_file(known, ec)) return known;
    // The fontconfig directories, in its usual order.
    std::vector<std::string> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.push_back(std::string(home) + "/.fonts");
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) dirs.push_back(std::string(xdg) + "/fonts");
    for (const auto& d : dirs) {
        if (!fs::is_directory(d, ec)) continue;
        // The error_code overloads report trouble through ec instead of throwing, so a directory
        // that fails ends its own scan and the next one is tried.
        for (auto it = fs::recursive_directory_iterator(d, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->path().filename() == DefaultFile) return it->path().string();
        }
    }
    return "";
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set whatever the outcome, so a missing font costs one directory scan and not one per
        // call.
        tried = true;
        std::string p = FindDefaultPath();
        if (p.empty())
            Log::Error("[UI] font {} not found (install fonts-wqy-microhei)", DefaultFile);
        else
            font = Load(p, 0);
    }
    return font;
}

void Font::SetSize(int px) {
    // The size is state of the shared face, so methods that read metrics or load glyphs call
    // SetSize first.
    if (px == _currentSize) return;
    FT_Set_Pixel_Sizes(Face(_face), 0, (FT_UInt)px);
    _currentSize = px;
}

float Font::Ascender(int px) {
    SetSize(px);
    // FreeType reports these metrics in 1/64 pixel: 1216 / 64 = 19 pixels.
    return (float)Face(_face)->size->metrics.ascender / 64.f;
}
float Font::Descender(int px) {
    SetSize(px);
    return (float)Face(_face)->size->metrics.descender / 64.f;
}
float Font::LineHeight(int px) {
    SetSize(px);
    return (float)Face(_face)->size->metrics.height / 64.f;
}

float Font::Kerning(char32_t left, char32_t right, int px) {
    FT_Face f = Face(_face);
    if (!FT_HAS_KERNING(f)) return 0.f;
    SetSize(px);
    FT_Vector k{};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &k);
    return (float)k.x / 64.f;
}

bool Font::Allocate(int w, int h, int& x, int& y) {
    if (w + 2 > AtlasWidth || h + 2 > AtlasHeight) return false;
    if (_shelfX + w + 1 > AtlasWidth) {
        _shelfX = 1;
        _shelfY += _shelfH + 1;
        _shelfH = 0;
    }
    if (_shelfY + h + 1 > AtlasHeight) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += w + 1;
    _shelfH = std::max(_shelfH, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    uint64_t key = ((uint64_t)cp << 16) | (uint64_t)px;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    SetSize(px);
    FT_Face f = Face(_face);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(f, cp);
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return _none;
    FT_GlyphSlot slot = f->glyph;
    g.advance = (float)slot->advance.x / 64.f;
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.w = (int)slot->bitmap.width;
    g.h = (int)slot->bitmap.rows;
    if (g.w > 0 && g.h > 0) {
        if (!Allocate(g.w, g.h, g.x, g.y)) {
            _full = true;  // cleared next frame; this glyph is skipped until then
            return _none;
        }
        for (int r = 0; r < g.h; ++r)
            _texture->Update(g.x, g.y + r, g.w, 1, slot->bitmap.buffer + (ptrdiff_t)r * slot->bitmap.pitch);
        g.valid = true;
    }
    return _glyphs.emplace(key, g).first->second;
}

// A 4x4 block in the first shelf; its centre is sampled, so point or linear filtering stays white.
void Font::ReserveWhite() {
    int x = 0, y = 0;
    Allocate(4, 4, x, y);
    const uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    _texture->Update(x, y, 4, 4, white);
}

Vector2 Font::WhiteUv() const { return {3.f / (float)AtlasWidth, 3.f / (float)AtlasHeight}; }

void Font::ClearAtlas() {
    // Only the shelves used so far hold ink: rows below them were never written.
    static const uint8_t zeros[AtlasWidth] = {};
    const int used = std::min(AtlasHeight, _shelfY + _shelfH + 1);
    for (int y = 0; y < used; ++y) _texture->Update(0, y, AtlasWidth, 1, zeros);
    _glyphs.clear();
    ++_generation;
    _shelfX = _shelfY = 1;
    _shelfH = 0;
    ReserveWhite();
    _full = false;
}

void Font::BeginFrameAll() {
    for (Font* f : Fonts())
        if (f->_full) f->ClearAtlas();
}

}  // namespace engine
