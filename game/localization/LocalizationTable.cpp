/*
 * Parses the language table in stages: text is cut into numbered lines, lines into cells, and
 * cells are unquoted into keys and phrases. Lines and cells are views into the caller's text,
 * which must outlive them; keys and phrases are copied out, so the finished table stands alone.
 * Parse stops at the first problem and returns it with its position, while empty phrases are
 * collected as warnings.
 */
#include "game/localization/LocalizationTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace skylane {

namespace {

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10; a two-byte
// letter such as "é" counts once.
int CodePoints(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

int ColumnOf(std::string_view line, size_t byte) { return CodePoints(line.substr(0, byte)) + 1; }

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return out;
}

// Where a line with an odd number of quotes goes wrong: the first quote of the first comma-separated
// piece that holds an odd number of them (an unclosed quoted cell or a stray quote in a plain one).
size_t StrayQuote(std::string_view line) {
    size_t pieceStart = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ',') continue;
        std::string_view piece = line.substr(pieceStart, i - pieceStart);
        // For a,"b,c the pieces hold 0, 1 and 0 quotes, so the result is byte 2, which ColumnOf
        // reports as column 3.
        if (std::count(piece.begin(), piece.end(), '"') % 2 == 1) return pieceStart + piece.find('"');
        pieceStart = i + 1;
    }
    // An odd total always leaves some piece with an odd count, so Parse's calls return inside the
    // loop.
    return line.find('"');
}

}  // namespace

std::string TableProblem::ToString() const { return fmt::format("line {}, column {}: {}", line, column, message); }

std::vector<LocalizationTable::Line> LocalizationTable::CutLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), number});
            break;
        }
        lines.push_back({text.substr(start, end - start), number++});
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<LocalizationTable::Cell> LocalizationTable::CutCells(std::string_view line) {
    // A comma splits when the quotes after it are even: count them once from the right.
    std::vector<Cell> cells;
    // In k,"a,b",c the commas have 2, 1 and 0 quotes after them, so only the first and last split,
    // giving three cells.
    int quotesAfter = (int)std::count(line.begin(), line.end(), '"');
    size_t start = 0;
    int column = 1, startColumn = 1;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = (unsigned char)line[i];
        if (c == '"') --quotesAfter;
        if (c == ',' && quotesAfter % 2 == 0) {
            cells.push_back({line.substr(start, i - start), startColumn});
            start = i + 1;
            // column still points at the comma here, as it advances at the end of the pass; the
            // next cell starts one further.
            startColumn = column + 1;
        }
        if ((c & 0xC0) != 0x80) ++column;
    }
    cells.push_back({line.substr(start), startColumn});
    return cells;
}

std::string LocalizationTable::ExactValue(std::string_view cell) {
    // The size check keeps a lone quote from being taken as both the opening and the closing one.
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        out.push_back(cell[i]);
        // Skips the second quote of a pair: "say ""hi""" loses its outer quotes, then becomes say
        // "hi".
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
    }
    return out;
}

LocalizationTable LocalizationTable::Parse(std::string_view text) {
    LocalizationTable t;
    auto fail = [&t](int line, int column, std::string message) {
        // A refused table comes back with no languages, even if some rows were already read.
        t.ok = false;
        t.error = {line, column, std::move(message)};
        t.languages.clear();
        return t;
    };
    std::vector<Line> lines = CutLines(text);
    // Blank lines go only after numbering, so reported lines match the text. A line of spaces
    // isn't empty and stays.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.text.empty(); }),
                lines.end());
    if (lines.empty()) return fail(1, 1, "the table is empty");
    // This must precede CutCells, whose splitting rule relies on an even number of quotes in the
    // line.
    for (const Line& l : lines) {
        if (std::count(l.text.begin(), l.text.end(), '"') % 2 == 1)
            return fail(l.number, ColumnOf(l.text, StrayQuote(l.text)), "unmatched double quote");
    }

    const Line& header = lines.front();
    std::vector<Cell> head = CutCells(header.text);
    // Starts at 1 because cell 0 heads the key column; its text is not checked.
    for (size_t i = 1; i < head.size(); ++i) {
        std::string code = Lower(ExactValue(head[i].text));
        if (code.empty()) return fail(header.number, head[i].column, "empty language code");
        // Codes are compared after lower-casing, so "EN" and "en" clash.
        for (const auto& [existing, phrases] : t.languages)
            if (existing == code) return fail(header.number, head[i].column, "language " + code + " appears twice");
        t.languages.emplace_back(std::move(code), Phrases{});
    }
    if (std::none_of(t.languages.begin(), t.languages.end(), [](const auto& l) { return l.first == "zh-cn"; }))
        return fail(header.number, 1, "the header has no zh-cn column");

    std::unordered_map<std::string, int> keyLines;
    for (size_t n = 1; n < lines.size(); ++n) {
        const Line& l = lines[n];
        std::vector<Cell> cells = CutCells(l.text);
        if (cells.size() < head.size())
            return fail(l.number, CodePoints(l.text) + 1,
                        fmt::format("{} cells where the header has {}", cells.size(), head.size()));
        std::string key = ExactValue(cells[0].text);
        if (key.empty()) return fail(l.number, 1, "empty key");
        // emplace leaves an existing entry alone, so on a duplicate it->second is the line of the
        // key's first use.
        auto [it, added] = keyLines.emplace(key, l.number);
        if (!added) return fail(l.number, 1, fmt::format("key {} already on line {}", key, it->second));
        for (size_t i = 1; i < head.size(); ++i) {
            std::string value = ExactValue(cells[i].text);
            if (value.empty())
                t.warnings.push_back({l.number, cells[i].column,
                                      fmt::format("empty {} text for {}", t.languages[i - 1].first, key)});
            // The header's cell 0 has no language, hence i - 1. An empty value is stored too, so
            // the key is still found later.
            t.languages[i - 1].second.emplace(key, std::move(value));
        }
    }
    t.ok = true;
    return t;
}

}  // namespace skylane
