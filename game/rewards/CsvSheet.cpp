/*
 * Turns the CSV text of a spreadsheet tab into named lists of numbers in a PurchaseTable.
 * Normalize leaves only those commas and line breaks that separate cells and rows, Lines and
 * SplitCells then cut at them, and the strict parsers read each cell. ReadRowSheet takes its keys
 * from the first cell of each row, ReadColumnSheet from the header line. Both keep entries the
 * table already has, so the order in which tabs are read decides whose numbers stay. On a bad cell
 * both return false with a message, and what was stored before it remains in the table.
 */
#include "game/rewards/CsvSheet.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {

// Compares plain characters, so the bytes of multi-byte UTF-8 text are never taken for spaces.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The views point into the line, which must outlive them. There is at least one cell even for an
// empty line, so callers may read cells[0]; "a,,b," gives four, the second and the last empty.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        cells.push_back(
            Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return cells;
}

}  // namespace

// One pass each, appending to a new string: replacing in place moves the rest of the text
// for every match, which made a large tab of quoted cells take minutes.
std::string CsvSheet::Normalize(std::string_view input) {
    // Line ends and doubled quotes first, so that every quote left opens or closes a cell.
    std::string plain;
    plain.reserve(input.size() + input.size() / 8);
    for (size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        // Only the first half of a CR LF pair is dropped; a lone CR stays in the text.
        if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
        if (c == '"' && i + 1 < input.size() && input[i + 1] == '"') {
            plain += "[_quote_]";
            ++i;
            continue;
        }
        plain += c;
    }

    // Quoted cells lose their quotes and keep commas and line breaks as placeholders. A last
    // quote without a partner stays as it is, and so does the text after it.
    const size_t lastQuote = plain.rfind('"');
    size_t quotes = 0;
    for (const char c : plain) quotes += c == '"';
    // With an even count this is npos, an index the loop below never reaches, so no tail is copied
    // unread.
    const size_t unpaired = quotes % 2 == 1 ? lastQuote : std::string::npos;
    std::string unquoted;
    unquoted.reserve(plain.size() + plain.size() / 8);
    // Toggled by each quote: "a,b",c becomes a[_comma_]b,c and later splits into two cells, not
    // three.
    bool inQuotes = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (i == unpaired) {
            unquoted.append(plain, i, std::string::npos);
            break;
        }
        if (c == '"') inQuotes = !inQuotes;
        else if (inQuotes && c == ',') unquoted += "[_comma_]";
        else if (inQuotes && c == '\n') unquoted += "[_newline_]";
        else unquoted += c;
    }

    // Full-width punctuation gets the spaces the game's text layout breaks lines at.
    struct Spacing {
        std::string_view mark;
        std::string_view spaced;
    };
    // The opening bracket gets its space in front, the other marks behind.
    static constexpr Spacing Spacings[] = {{"。", "。 "}, {"、", "、 "}, {"：", "： "},
                                           {"！", "！ "}, {"（", " （"}, {"）", "） "}};
    std::string text;
    text.reserve(unquoted.size() + unquoted.size() / 8);
    for (size_t i = 0; i < unquoted.size();) {
        const std::string_view rest = std::string_view(unquoted).substr(i);
        const Spacing* match = nullptr;
        // Every mark starts with 0xE3 (or 0xEF); other bytes skip the comparisons.
        if (static_cast<unsigned char>(rest[0]) >= 0xE3)
            for (const Spacing& s : Spacings)
                if (rest.starts_with(s.mark)) match = &s;
        if (match) {
            text += match->spaced;
            // Steps over all bytes of the mark, as they were appended together with the space.
            i += match->mark.size();
        } else {
            text += rest[0];
            ++i;
        }
    }
    return std::string(Trim(text));
}

// Empty lines are left out, so row numbers count only the lines kept; a line holding just spaces
// is kept.
std::vector<std::string> CsvSheet::Lines(std::string_view normalized) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= normalized.size()) {
        size_t end = normalized.find('\n', start);
        if (end == std::string_view::npos) end = normalized.size();
        if (end > start) lines.emplace_back(normalized.substr(start, end - start));
        // After the last line this becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return lines;
}

std::string CsvSheet::Excerpt(std::string_view text) {
    if (text.size() <= ExcerptLength) return std::string(text);
    // UTF-8 continuation bytes look like 10xxxxxx. Stepping back over them stops at the first byte
    // of the character the limit would split, and that character is left out whole.
    size_t cut = ExcerptLength;
    // Never through the middle of a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return fmt::format("{}… ({} bytes)", text.substr(0, cut), text.size());
}

std::optional<float> CsvSheet::ParseDecimal(std::string_view cell) {
    cell = Trim(cell);
    // An empty cell is a valid zero, not an error.
    if (cell.empty()) return 0.0f;
    // std::from_chars takes a minus sign but no plus. A lone "+" is empty after this and fails
    // below.
    if (cell.front() == '+') cell.remove_prefix(1);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value, std::chars_format::general);
    // The number must fill the cell: "12abc" fails although 12 was read. The isfinite test refuses
    // "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> CsvSheet::ParseWholeNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unlike in ParseDecimal, empty text fails here, which makes ParsePair refuse "_2".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Packs "a_b" into one number as b * 10 + a, so "3_2" gives 2 * 10 + 3 = 23. An empty cell is 0,
// while a number without an underscore is refused.
std::optional<float> CsvSheet::ParsePair(std::string_view cell) {
    cell = Trim(cell);
    if (cell.empty()) return 0.0f;
    const size_t underscore = cell.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const auto a = ParseWholeNumber(cell.substr(0, underscore));
    const std::string_view bText = Trim(cell.substr(underscore + 1));
    // Checked apart because ParseDecimal would read the missing half of "3_" as 0 and let it pass.
    const auto b = bText.empty() ? std::nullopt : ParseDecimal(bText);
    if (!a || !b) return std::nullopt;
    // Each half is finite, the pair can still overflow ("0_3e38").
    const float pair = *b * 10.0f + static_cast<float>(*a);
    if (!std::isfinite(pair)) return std::nullopt;
    return pair;
}

bool CsvSheet::ReadRowSheet(std::string_view text, PurchaseTable& table, std::string& outError) {
    const std::vector<std::string> lines = Lines(Normalize(text));
    // Starts at 1 because the first line is a header, whose text is not read.
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string_view> cells = SplitCells(lines[l]);
        std::string key(cells[0]);
        // The row is skipped before its cells are parsed, so a bad number in a repeated key raises
        // no error.
        if (table.count(key)) continue;
        // One value for each cell after the key; a row with nothing but a key stores an empty
        // list.
        std::vector<float> values(cells.size() - 1, 0.0f);
        for (size_t c = 1; c < cells.size(); ++c) {
            const auto v = ParseDecimal(cells[c]);
            if (!v) {
                outError = fmt::format("line {}, cell {} of \"{}\": \"{}\" is not a number", l + 1, c + 1, Excerpt(key),
                                       Excerpt(cells[c]));
                return false;
            }
            values[c - 1] = *v;
        }
        table.emplace(std::move(key), std::move(values));
    }
    return true;
}

bool CsvSheet::ReadColumnSheet(std::string_view text, PurchaseTable& table, std::string& outError) {
    const std::vector<std::string> lines = Lines(Normalize(text));
    if (lines.empty()) return true;
    const std::vector<std::string_view> names = SplitCells(lines[0]);
    const size_t rows = lines.size() - 1;
    // Only columns this tab introduces are filled: a name another tab (or an earlier column)
    // already defined keeps its numbers.
    std::vector<std::vector<float>*> columns(names.size(), nullptr);
    for (size_t c = 0; c < names.size(); ++c) {
        auto [it, added] = table.try_emplace(std::string(names[c]), std::vector<float>(rows, 0.0f));
        // These pointers need a table whose values stay in place while more are inserted, as in
        // std::map and std::unordered_map.
        if (added) columns[c] = &it->second;
    }
    for (size_t r = 1; r <= rows; ++r) {
        const std::vector<std::string_view> cells = SplitCells(lines[r]);
        // A short row leaves its remaining columns at 0, and cells beyond the header are ignored.
        for (size_t c = 0; c < cells.size() && c < names.size(); ++c) {
            // Columns alternate, with pairs at index 0, 2, 4 and plain decimals at 1, 3, 5. Cells
            // of a column that is not stored are parsed as well, so a bad one there still fails
            // the sheet.
            const auto v = c % 2 == 0 ? ParsePair(cells[c]) : ParseDecimal(cells[c]);
            if (!v) {
                outError = fmt::format("line {}, column \"{}\": \"{}\" is not {}", r + 1, Excerpt(names[c]),
                                       Excerpt(cells[c]), c % 2 == 0 ? "a pair of numbers like 3_2" : "a number");
                return false;
            }
            if (columns[c]) (*columns[c])[r - 1] = *v;
        }
    }
    return true;
}
