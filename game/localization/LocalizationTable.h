#pragma once
// The comma-separated language table, read from text:
//   1. lines end at CR, LF or CR LF (a final break adds no line; blank lines are skipped);
//   2. a line is cut at every comma followed by an even number of double quotes up to the line's
//      end, so a comma between quotes stays in its cell;
//   3. a cell that starts and ends with a double quote loses both, then every doubled quote becomes
//      one; nothing is trimmed;
//   4. the first line is the header: key column, then one lower-cased language code per column;
//   5. every further line is a key and its text per language (cells past the header are ignored).
// A broken table (odd quotes on a line, a short line, an empty key or language, a key or language
// twice, no "zh-cn" column) is refused with its line and column; an empty text cell only warns.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace skylane {

struct TableProblem {
    int line = 0;    // 1-based, counting blank lines
    int column = 0;  // 1-based, in characters (code points)
    std::string message;
    std::string ToString() const;
};

struct LocalizationTable {
    using Phrases = std::unordered_map<std::string, std::string>;
    // Languages in header order with their texts.
    std::vector<std::pair<std::string, Phrases>> languages;
    std::vector<TableProblem> warnings;
    bool ok = false;
    TableProblem error;

    static LocalizationTable Parse(std::string_view text);

    struct Line {
        std::string_view text;
        int number;
    };
    static std::vector<Line> CutLines(std::string_view text);
    struct Cell {
        std::string_view text;
        int column;  // 1-based, code points
    };
    static std::vector<Cell> CutCells(std::string_view line);
    // Quotes around the whole cell removed, doubled quotes made single.
    static std::string ExactValue(std::string_view cell);
};

}  // namespace skylane
