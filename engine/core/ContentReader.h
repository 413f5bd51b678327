#pragma once
// The one strict reader every content loader goes through. Every problem is logged as
// "file: entry: field: problem" (and kept, for callers that hand errors on); keys starting with
// '_' are notes for authors and are never reported.
//
//   content::Reader r(path);
//   if (!r.Open()) return false;               // missing, too large, malformed, number overflow
//   content::Entry top = r.Top("catalogue");   // the file's object, named for messages
//   int interval = top.Int("bonusLevelInterval", 1, 100, 4);        // bounds, default if absent
//   for (content::Entry& e : top.Objects("levels", MaxLevels)) {   // "levels[3]", ...
//       std::string name = e.String("name", 64);                    // required: no default
//       e.End();                                 // any key not read above is "not a known field"
//   }
//   top.End();
//   return r.Ok();
//
// A read that fails reports and returns the default (or a zero value when the field is required);
// the entry and the reader remember that an error happened (Entry::Ok, Reader::Ok).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine::content {

// The content tree: $SKYLANE_CONTENT_DIR when set, else the source tree's content/.
std::string Root();
std::string Path(const std::string& relative);

// Hard limits on any content file, whatever its kind.
inline constexpr size_t MaxFileBytes = 4u << 20;
inline constexpr int MaxDepth = 32;

class Entry;

class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    // Reads and parses the file. False (reported) when it cannot be read, is larger than
    // MaxFileBytes, nests deeper than MaxDepth or is not valid JSON; a number beyond the range of
    // a double is reported with the entry and field where it stands.
    bool Open();
    bool Parse(std::string_view text);  // the same from text in memory
    // The document's top object; reports (and gives an entry that reads nothing) if it is not one.
    Entry Top(std::string entryName);
    const nlohmann::json& Document() const { return _doc; }

    void Error(std::string_view entry, std::string_view field, std::string_view problem);
    void Warning(std::string_view entry, std::string_view field, std::string_view problem);

    const std::string& File() const { return _file; }
    bool Ok() const { return _errors.empty(); }
    int ErrorCount() const { return static_cast<int>(_errors.size()); }
    const std::vector<std::string>& Errors() const { return _errors; }
    int WarningCount() const { return _warnings; }

private:
    std::string Line(std::string_view entry, std::string_view field, std::string_view problem) const;
    std::string _file;
    nlohmann::json _doc;
    std::vector<std::string> _errors;
    int _warnings = 0;
};

// One JSON object of a file, with a name for messages ("levels[2]", "BlockUp.pieces[0]").
class Entry {
public:
    Entry(Reader& reader, const nlohmann::json* object, std::string name);

    const std::string& Name() const { return _name; }
    Reader& File() const { return *_reader; }
    const nlohmann::json* Json() const { return _j; }
    bool Valid() const { return _j != nullptr; }  // it is an object
    bool Has(const char* field) const;
    // No error was reported since this entry was first read (its children included).
    bool Ok() const { return _reader->ErrorCount() == Start(); }

    // Numbers must be finite and within [lo, hi]; an integer must be written as one.
    double Number(const char* field, double lo, double hi, std::optional<double> def = {});
    float Float(const char* field, float lo, float hi, std::optional<float> def = {});
    int Int(const char* field, int lo, int hi, std::optional<int> def = {});
    bool Bool(const char* field, std::optional<bool> def = {});
    // At most maxLength bytes; an empty string counts as missing when the field is required.
    std::string String(const char* field, size_t maxLength, std::optional<std::string> def = {});
    // [x, y, z] with every coordinate within [lo, hi].
    Vector3 Vec3(const char* field, float lo, float hi, std::optional<Vector3> def = {});
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    engine::Color Color(const char* field, std::optional<engine::Color> def = {});
    // A name turned into a value by parse; `expected` lists the accepted names for the message.
    template <typename T, typename Parse>
    std::optional<T> Enum(const char* field, Parse&& parse, std::string_view expected, std::optional<T> def = {}) {
        std::optional<std::string> name = Token(field, !def.has_value());
        if (!name) return def;
        if (std::optional<T> v = parse(*name)) return v;
        Fail(field, "\"" + *name + "\" is not one of " + std::string(expected));
        return def;
    }
    // The string of a field (at most 128 bytes); nothing if absent (reported when required) or bad.
    std::optional<std::string> Token(const char* field, bool required);

    // A nested object, named "<entry>.<field>"; nothing (reported when required) if absent.
    std::optional<Entry> Object(const char* field, bool required = true);
    // The elements of an array of objects, named "<entry>.<field>[i]" (children of the entry made
    // by Reader::Top are named "<field>[i]"). More than maxCount or fewer than minCount elements is an error, as
    // is an element that is not an object (it is left out).
    std::vector<Entry> Objects(const char* field, size_t maxCount, bool required = true, size_t minCount = 0);
    // The raw array (for lists of numbers or names), with the same count checks.
    const nlohmann::json* Array(const char* field, size_t maxCount, bool required = true, size_t minCount = 0);
    // The element name used in messages for <field>[index].
    std::string ElementName(const char* field, size_t index) const;

    // Reports a minimum above its maximum (both already read).
    void MinMax(const char* minField, double minValue, const char* maxField, double maxValue);
    // Fields allowed in this entry that the loader does not read.
    void Known(std::initializer_list<const char*> fields);
    // Reports every key that was neither read nor declared known.
    void End();

    void Fail(std::string_view field, std::string_view problem);
    void Warn(std::string_view field, std::string_view problem);

private:
    const nlohmann::json* Find(const char* field);
    bool Missing(const char* field, bool hasDefault);
    Reader* _reader;
    const nlohmann::json* _j;
    std::string _name;
    std::vector<std::string> _read;
    // Counted from the first use, so entries listed together each count only their own errors.
    int Start() const {
        if (_errorsBefore < 0) _errorsBefore = _reader->ErrorCount();
        return _errorsBefore;
    }
    mutable int _errorsBefore = -1;
    bool _top = false;  // the file's own object: its children are named without it
    friend class Reader;
};

}  // namespace engine::content
