/*
 * Turns JSON text into a document and hands out typed, range-checked reads of its fields, turning
 * each problem into one line that names file, entry and field. Control runs from Open through
 * Parse, which fills _doc only on success, to Top, whose Entry points into that document; Object
 * and Objects derive further entries from it. The entries report through the Reader they came
 * from, so it must outlive them, and parsing again leaves them pointing at freed values. An Entry
 * remembers which fields it was asked for, so End belongs after the last read.
 */
#include "engine/core/ContentReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::content {

using nlohmann::json;

std::string Root() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("SKYLANE_CONTENT_DIR"); env && *env) return env;
    return fmt::format("{}/content", SKYLANE_SOURCE_DIR);
}

std::string Path(const std::string& relative) { return Root() + "/" + relative; }

namespace {

// A key as shown in a message: a damaged file may hold keys of any length.
std::string Shown(const std::string& key) {
    constexpr size_t Max = 64;
    return key.size() <= Max ? key : key.substr(0, Max) + "...";
}

// Builds the document while keeping the path to the value being read, so a number the lexer
// cannot hold (1e400) is reported where it stands, and refuses nesting beyond MaxDepth.
class PathSax {
public:
    // The false turns off the DOM builder's own exceptions on parse errors; failures come back as
    // a false return instead.
    explicit PathSax(json& out) : _dom(out, false) {}

    // Value counts the element when the parent is an array, then the event goes on to the DOM
    // builder. A false from any handler stops the parse.
    bool null() { return Value() && _dom.null(); }
    bool boolean(bool v) { return Value() && _dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && _dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && _dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return Value() && _dom.number_float(v, s); }
    bool string(std::string& v) { return Value() && _dom.string(v); }
    bool binary(json::binary_t& v) { return Value() && _dom.binary(v); }
    // Value must run before Push so the count goes to the enclosing array, not to the new frame:
    // in [[5]] the inner array is element 1 of the outer frame, and 5 is element 1 of the inner
    // one.
    bool start_object(std::size_t n) { return Value() && Push(false) && _dom.start_object(n); }
    bool key(std::string& k) {
        // Keys occur only inside an object, so a frame is always open here. The key stays until
        // the next one and so names the value being read.
        _frames.back().key = k;
        return _dom.key(k);
    }
    bool end_object() {
        _frames.pop_back();
        return _dom.end_object();
    }
    bool start_array(std::size_t n) { return Value() && Push(true) && _dom.start_array(n); }
    bool end_array() {
        _frames.pop_back();
        return _dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failure = e.what();
        // 406 is the library's id for a number overflow.
        overflow = e.id == 406;
        at = position;
        return false;
    }

    // "levels[0].blocks[2]" and "count" for the value being read.
    void Where(std::string& entry, std::string& field) const {
        std::vector<std::string> parts;
        for (size_t i = 0; i < _frames.size(); ++i) {
            const Frame& f = _frames[i];
            const bool last = i + 1 == _frames.size();
            // A number the lexer rejects never reaches Value, so in the innermost array count is
            // already its zero-based index. Outer arrays have counted the element that is still
            // open, hence the minus one.
            if (f.array) parts.push_back(fmt::format("[{}]", last ? f.count : f.count - 1));
            else parts.push_back(Shown(f.key));
        }
        // The field keeps its indexes: "rotation[1]" of entry "waypoints[0]".
        size_t f = parts.size();
        while (f > 0 && parts[f - 1][0] == '[') --f;
        // Steps onto the key that owns the trailing indexes. For parts levels, [0], blocks, [2]
        // the loop stops at f = 3 and this makes it 2, giving entry "levels[0]" and field
        // "blocks[2]". A top-level array has no key, so f stays 0 and the entry is empty.
        if (f > 0) --f;
        for (size_t i = 0; i < f; ++i) {
            if (!entry.empty() && parts[i][0] != '[') entry += '.';
            entry += parts[i];
        }
        for (size_t i = f; i < parts.size(); ++i) field += parts[i];
    }

    std::string failure;
    bool overflow = false;
    // Set by Push, which stops the parse without an error event, so failure stays empty in that
    // case.
    bool tooDeep = false;
    std::size_t at = 0;

private:
    // One open array or object. The key matters only for objects; count, the elements begun so
    // far, only for arrays.
    struct Frame {
        bool array;
        std::string key;
        size_t count = 0;
    };
    bool Value() {
        if (!_frames.empty() && _frames.back().array) ++_frames.back().count;
        return true;
    }
    bool Push(bool array) {
        // Checked before pushing, so 32 open levels are accepted and the 33rd is refused.
        if (static_cast<int>(_frames.size()) >= MaxDepth) {
            tooDeep = true;
            return false;
        }
        _frames.push_back({array, {}, 0});
        return true;
    }
    nlohmann::detail::json_sax_dom_parser<json> _dom;
    std::vector<Frame> _frames;
};

// Leaves out the separator when either side is empty, so a problem without an entry reads "a.json:
// count: is missing" with no stray colon.
std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    if (!s.empty() && !b.empty()) s += ": ";
    s += b;
    return s;
}

}  // namespace

std::string Reader::Line(std::string_view entry, std::string_view field, std::string_view problem) const {
    return Join(Join(Join(_file, entry), field), problem);
}

// The growing error list is also the signal that Entry::Ok and Token compare against, so a failed
// read has to pass through here.
void Reader::Error(std::string_view entry, std::string_view field, std::string_view problem) {
    _errors.push_back(Line(entry, field, problem));
    // Passed as an argument because the text can quote file content, whose braces would otherwise
    // be taken for format fields.
    Log::Error("{}", _errors.back());
}

// Only counted and logged: a warning leaves Ok true and is not in Errors.
void Reader::Warning(std::string_view entry, std::string_view field, std::string_view problem) {
    ++_warnings;
    Log::Warning("{}", Line(entry, field, problem));
}

bool Reader::Open() {
    std::ifstream in(_file, std::ios::binary);
    if (!in) {
        Error("", "", "cannot open file");
        return false;
    }
    std::string text;
    char buffer[16384];
    // The last, short chunk makes read fail while gcount is still positive. A 40000-byte file
    // gives two full chunks of 16384, then 7232 bytes, then a read of nothing that ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each chunk, so an oversized file is dropped at most one buffer past the
        // limit instead of being loaded whole.
        if (text.size() > MaxFileBytes) {
            Error("", "", "larger than " + std::to_string(MaxFileBytes) + " bytes");
            return false;
        }
    }
    return Parse(text);
}

bool Reader::Parse(std::string_view text) {
    if (text.size() > MaxFileBytes) {
        Error("", "", "larger than " + std::to_string(MaxFileBytes) + " bytes");
        return false;
    }
    // Built aside, so a failed parse leaves _doc as it was.
    json doc;
    PathSax sax(doc);
    const bool ok = json::sax_parse(text.begin(), text.end(), &sax);
    if (ok) {
        _doc = std::move(doc);
        return true;
    }
    std::string entry, field;
    sax.Where(entry, field);
    // The depth stop comes first because it has no library message to show. Other syntax errors
    // carry the library's text, which quotes the last token read and is therefore cut at 200
    // bytes.
    if (sax.tooDeep) Error("", "", "nested deeper than " + std::to_string(MaxDepth) + " levels");
    else if (sax.overflow) Error(entry, field, "number beyond the range of a double");
    else Error("", "", "malformed JSON: " + (sax.failure.size() > 200 ? sax.failure.substr(0, 200) + "..." : sax.failure));
    return false;
}

Entry Reader::Top(std::string entryName) {
    if (!_doc.is_object()) {
        Error(entryName, "", "the file must hold one JSON object");
        // The entry holds no object, so its reads return defaults without reporting each required
        // field as missing on top of this error.
        return Entry(*this, nullptr, std::move(entryName));
    }
    Entry top(*this, &_doc, std::move(entryName));
    top._top = true;
    return top;
}

// ---- Entry

Entry::Entry(Reader& reader, const json* object, std::string name)
    : _reader(&reader), _j(object && object->is_object() ? object : nullptr), _name(std::move(name)) {}

// Does not mark the field as read: a key that is only tested here is still reported by End.
bool Entry::Has(const char* field) const { return _j && _j->contains(field); }

void Entry::Fail(std::string_view field, std::string_view problem) {
    // Fixes the baseline before the count rises. With 2 earlier errors it is 2, the count becomes
    // 3 and Ok turns false, even if this is the entry's first use.
    Start();
    _reader->Error(_name, field, problem);
}
void Entry::Warn(std::string_view field, std::string_view problem) { _reader->Warning(_name, field, problem); }

// The typed reads come through here, which is how End learns the accepted names. Null means the
// field is absent or the entry has no object; a JSON null is a present value and fails the
// caller's type check.
const json* Entry::Find(const char* field) {
    Start();
    if (std::find(_read.begin(), _read.end(), field) == _read.end()) _read.emplace_back(field);
    if (!_j) return nullptr;
    auto it = _j->find(field);
    return it == _j->end() ? nullptr : &*it;
}

// Always returns true; callers use it on the left of a comma, so the report comes first and the
// fallback is what they return.
bool Entry::Missing(const char* field, bool hasDefault) {
    if (!hasDefault && _j) Fail(field, "is missing");
    return true;
}

namespace {
// Prints the shortest form that reads back the same, so 0.1 shows as 0.1 and not 0.100000.
std::string Num(double v) { return fmt::format("{}", v); }
}  // namespace

double Entry::Number(const char* field, double lo, double hi, std::optional<double> def) {
    const json* v = Find(field);
    // A required field falls back to the value nearest zero within the range: 1 for 1..100, 0 for
    // -5..5. The clamp is evaluated even with a default, so lo must not exceed hi. The default
    // itself is not range-checked.
    const double fallback = def.value_or(std::clamp(0.0, lo, hi));
    if (!v) return Missing(field, def.has_value()), fallback;
    if (!v->is_number()) return Fail(field, "must be a number"), fallback;
    const double x = v->get<double>();
    if (!std::isfinite(x)) return Fail(field, "must be finite"), fallback;
    if (x < lo || x > hi) return Fail(field, "is " + Num(x) + ", must lie in " + Num(lo) + ".." + Num(hi)), fallback;
    return x;
}

float Entry::Float(const char* field, float lo, float hi, std::optional<float> def) {
    std::optional<double> d;
    if (def) d = *def;
    // The range is checked in double before narrowing, so a value too large for the bounds is
    // refused rather than cast.
    return static_cast<float>(Number(field, lo, hi, d));
}

int Entry::Int(const char* field, int lo, int hi, std::optional<int> def) {
    const json* v = Find(field);
    const int fallback = def.value_or(std::clamp(0, lo, hi));
    if (!v) return Missing(field, def.has_value()), fallback;
    // True for signed and unsigned integers alike, but 3.0 is stored as a float and refused.
    if (!v->is_number_integer()) return Fail(field, "must be a whole number"), fallback;
    // Non-negative numbers come as unsigned, and may lie beyond int64.
    const bool isUnsigned = v->is_number_unsigned();
    // Large values are compared as unsigned, because 18446744073709551615 read as int64 would
    // become -1.
    const bool tooBig = isUnsigned ? v->get<uint64_t>() > static_cast<uint64_t>(std::max(hi, 0)) : v->get<int64_t>() > hi;
    // An unsigned value cannot be below a lo of zero or less. The lo > 0 test also keeps a
    // negative lo from wrapping to a huge number that would make every value too small.
    const bool tooSmall = isUnsigned ? lo > 0 && v->get<uint64_t>() < static_cast<uint64_t>(lo) : v->get<int64_t>() < lo;
    if (tooBig || tooSmall)
        return Fail(field, "is " + v->dump() + ", must lie in " + std::to_string(lo) + ".." + std::to_string(hi)),
               fallback;
    return static_cast<int>(v->get<int64_t>());
}

// No conversion takes place: 0, 1 and "true" are errors.
bool Entry::Bool(const char* field, std::optional<bool> def) {
    const json* v = Find(field);
    if (!v) return Missing(field, def.has_value()), def.value_or(false);
    if (!v->is_boolean()) return Fail(field, "must be true or false"), def.value_or(false);
    return v->get<bool>();
}

std::string Entry::String(const char* field, size_t maxLength, std::optional<std::string> def) {
    const json* v = Find(field);
    std::string fallback = def.value_or("");
    if (!v) return Missing(field, def.has_value()), fallback;
    if (!v->is_string()) return Fail(field, "must be a string"), fallback;
    const std::string& s = v->get_ref<const std::string&>();
    if (s.size() > maxLength)
        return Fail(field, "is " + std::to_string(s.size()) + " bytes long, at most " + std::to_string(maxLength) +
                               " are allowed"),
               fallback;
    // With a default given, an empty string is a valid value and is returned as it is, not
    // replaced by the default.
    if (s.empty() && !def) return Fail(field, "must not be empty"), fallback;
    return s;
}

std::optional<std::string> Entry::Token(const char* field, bool required) {
    if (!Has(field)) {
        // Called for its side effects: it notes the name and sets the error baseline even though
        // the field is absent.
        Find(field);
        if (required) Missing(field, false);
        return std::nullopt;
    }
    // String returns "" both for an empty value and for a failed read, so the error count is what
    // tells them apart.
    const int before = _reader->ErrorCount();
    std::string s = String(field, 128, std::string());
    if (_reader->ErrorCount() != before) return std::nullopt;
    return s;
}

// All or nothing: one bad coordinate discards the whole vector in favour of the fallback.
Vector3 Entry::Vec3(const char* field, float lo, float hi, std::optional<Vector3> def) {
    const json* v = Find(field);
    const Vector3 fallback = def.value_or(Vector3(std::clamp(0.f, lo, hi)));
    if (!v) return Missing(field, def.has_value()), fallback;
    if (!v->is_array() || v->size() != 3) return Fail(field, "must be [x, y, z]"), fallback;
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const json& x = (*v)[static_cast<size_t>(i)];
        if (!x.is_number()) return Fail(field, "must be [x, y, z] numbers"), fallback;
        const double d = x.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return Fail(field, "coordinate " + Num(d) + " must lie in " + Num(lo) + ".." + Num(hi)), fallback;
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2]};
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

engine::Color Entry::Color(const char* field, std::optional<engine::Color> def) {
    const json* v = Find(field);
    const engine::Color fallback = def.value_or(engine::Color(0.f, 0.f, 0.f, 1.f));
    if (!v) return Missing(field, def.has_value()), fallback;
    // Alpha starts at 1, so three-channel forms come out opaque.
    float ch[4] = {0, 0, 0, 1};
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            bool ok = true;
            // i stands on the first digit of each pair (1, 3, 5 and perhaps 7) and i / 2 is the
            // channel. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left
            // at 1.
            for (size_t i = 1; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                else ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok) return {ch[0], ch[1], ch[2], ch[3]};
        }
        return Fail(field, "must be \"#RRGGBB\" or \"#RRGGBBAA\""), fallback;
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        for (size_t i = 0; i < v->size(); ++i) {
            const json& x = (*v)[i];
            // Written as a negated range test so that a NaN would fail it too.
            if (!x.is_number() || !(x.get<double>() >= 0.0 && x.get<double>() <= 1.0))
                return Fail(field, "colour channels must be numbers in 0..1"), fallback;
            ch[i] = x.get<float>();
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    return Fail(field, "must be a colour: [r, g, b(, a)] or \"#RRGGBB\""), fallback;
}

std::string Entry::ElementName(const char* field, size_t index) const {
    std::string s = _name.empty() || _top ? std::string() : _name + ".";
    return s + field + "[" + std::to_string(index) + "]";
}

// A wrong count rejects the whole array instead of cutting it. minCount applies only to an array
// that is present, and elements are left for the caller to check.
const json* Entry::Array(const char* field, size_t maxCount, bool required, size_t minCount) {
    const json* v = Find(field);
    if (!v) {
        // Missing asks whether a default exists, so the flag is inverted.
        Missing(field, !required);
        return nullptr;
    }
    if (!v->is_array()) return Fail(field, "must be an array"), nullptr;
    if (v->size() > maxCount)
        return Fail(field, "holds " + std::to_string(v->size()) + " elements, at most " + std::to_string(maxCount) +
                               " are allowed"),
               nullptr;
    if (v->size() < minCount)
        return Fail(field, "holds " + std::to_string(v->size()) + " elements, at least " + std::to_string(minCount) +
                               " are needed"),
               nullptr;
    return v;
}

std::vector<Entry> Entry::Objects(const char* field, size_t maxCount, bool required, size_t minCount) {
    std::vector<Entry> out;
    const json* a = Array(field, maxCount, required, minCount);
    if (!a) return out;
    out.reserve(a->size());
    for (size_t i = 0; i < a->size(); ++i) {
        const std::string name = ElementName(field, i);
        if (!(*a)[i].is_object()) {
            // The bad element is skipped but names keep the file's index: [{}, 5, {}] yields two
            // entries ending in [0] and [2]. This entry's Ok turns false as well, since Find has
            // already set its baseline.
            _reader->Error(name, "", "must be an object");
            continue;
        }
        out.emplace_back(*_reader, &(*a)[i], name);
    }
    return out;
}

// The child keeps its own list of read fields, so it needs its own End; the parent's End does not
// look inside it.
std::optional<Entry> Entry::Object(const char* field, bool required) {
    const json* v = Find(field);
    if (!v) {
        Missing(field, !required);
        return std::nullopt;
    }
    if (!v->is_object()) return Fail(field, "must be an object"), std::nullopt;
    std::string name = _name.empty() || _top ? std::string(field) : _name + "." + field;
    return Entry(*_reader, v, std::move(name));
}

// Equal values pass, and neither value is changed. The error is filed under the minimum's name.
void Entry::MinMax(const char* minField, double minValue, const char* maxField, double maxValue) {
    if (minValue > maxValue)
        Fail(minField, "is " + Num(minValue) + ", above " + maxField + " (" + Num(maxValue) + ")");
}

// Takes effect only when called before End, and does not check that the fields exist.
void Entry::Known(std::initializer_list<const char*> fields) {
    for (const char* f : fields)
        if (std::find(_read.begin(), _read.end(), f) == _read.end()) _read.emplace_back(f);
}

void Entry::End() {
    if (!_j) return;
    for (auto it = _j->begin(); it != _j->end(); ++it) {
        const std::string& k = it.key();
        if (!k.empty() && k[0] == '_') continue;  // notes for authors
        // The key comes from the file, so it is shortened for the message.
        if (std::find(_read.begin(), _read.end(), k) == _read.end()) Fail(Shown(k), "is not a known field");
    }
}

}  // namespace engine::content
