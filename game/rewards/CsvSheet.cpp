#include "game/rewards/CsvSheet.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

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

std::string CsvSheet::Normalize(std::string_view input) {
    std::string text(input);
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\"\"", "[_quote_]");

    // Quoted runs: a quote, the shortest run of one or more characters, the next quote.
    std::vector<std::string> runs;
    for (size_t open = text.find('"'); open != std::string::npos;) {
        const size_t close = text.find('"', open + 2);
        if (close == std::string::npos) break;
        runs.push_back(text.substr(open, close - open + 1));
        open = text.find('"', close + 1);
    }
    for (const std::string& run : runs) {
        std::string cell = run.substr(1, run.size() - 2);
        ReplaceAll(cell, ",", "[_comma_]");
        ReplaceAll(cell, "\n", "[_newline_]");
        ReplaceAll(text, run, cell);
    }

    ReplaceAll(text, "。", "。 ");
    ReplaceAll(text, "、", "、 ");
    ReplaceAll(text, "：", "： ");
    ReplaceAll(text, "！", "！ ");
    ReplaceAll(text, "（", " （");
    ReplaceAll(text, "）", "） ");
    return std::string(Trim(text));
}

std::vector<std::string> CsvSheet::Lines(std::string_view normalized) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= normalized.size()) {
        size_t end = normalized.find('\n', start);
        if (end == std::string_view::npos) end = normalized.size();
        if (end > start) lines.emplace_back(normalized.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<float> CsvSheet::ParseDecimal(std::string_view cell) {
    cell = Trim(cell);
    if (cell.empty()) return 0.0f;
    if (cell.front() == '+') cell.remove_prefix(1);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> CsvSheet::ParseWholeNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> CsvSheet::ParsePair(std::string_view cell) {
    cell = Trim(cell);
    if (cell.empty()) return 0.0f;
    const size_t underscore = cell.find('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    const auto a = ParseWholeNumber(cell.substr(0, underscore));
    const std::string_view bText = Trim(cell.substr(underscore + 1));
    const auto b = bText.empty() ? std::nullopt : ParseDecimal(bText);
    if (!a || !b) return std::nullopt;
    return *b * 10.0f + static_cast<float>(*a);
}

bool CsvSheet::ReadRowSheet(std::string_view text, PurchaseTable& table, std::string& outError) {
    const std::vector<std::string> lines = Lines(Normalize(text));
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string_view> cells = SplitCells(lines[l]);
        std::string key(cells[0]);
        if (table.count(key)) continue;
        std::vector<float> values(cells.size() - 1, 0.0f);
        for (size_t c = 1; c < cells.size(); ++c) {
            const auto v = ParseDecimal(cells[c]);
            if (!v) {
                outError =
                    fmt::format("line {}, cell {} of \"{}\": \"{}\" is not a number", l + 1, c + 1, key, cells[c]);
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
        if (added) columns[c] = &it->second;
    }
    for (size_t r = 1; r <= rows; ++r) {
        const std::vector<std::string_view> cells = SplitCells(lines[r]);
        for (size_t c = 0; c < cells.size() && c < names.size(); ++c) {
            const auto v = c % 2 == 0 ? ParsePair(cells[c]) : ParseDecimal(cells[c]);
            if (!v) {
                outError = fmt::format("line {}, column \"{}\": \"{}\" is not {}", r + 1, names[c], cells[c],
                                       c % 2 == 0 ? "a pair of numbers like 3_2" : "a number");
                return false;
            }
            if (columns[c]) (*columns[c])[r - 1] = *v;
        }
    }
    return true;
}
