#pragma once
// Reading the spreadsheet's CSV tabs into the purchase table (text key -> numbers).
// Normalise first (quoted cells keep their commas and line breaks as placeholders, full-width
// punctuation gets spaces), then read a tab as rows (key, numbers...) or as columns (header
// names, one number per data line). A key already in the table is never replaced, so the
// first tab that defines it wins. Numbers always use a point for decimals, whatever the
// device's language.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using PurchaseTable = std::unordered_map<std::string, std::vector<float>>;

class CsvSheet {
public:
    static std::string Normalize(std::string_view text);
    // Non-empty lines of normalised text.
    static std::vector<std::string> Lines(std::string_view normalized);

    // Both read the raw tab text. False with `outError` at the first cell that is not a
    // number; what was stored before it stays in the table.
    static bool ReadRowSheet(std::string_view text, PurchaseTable& table, std::string& outError);
    static bool ReadColumnSheet(std::string_view text, PurchaseTable& table, std::string& outError);

    // A decimal number with a point; empty text is 0. Nothing for anything else.
    static std::optional<float> ParseDecimal(std::string_view cell);
    // "A_B" -> B * 10 + A (A an integer, B a decimal): "3_2" is 23, "0_1.5" is 15.
    static std::optional<float> ParsePair(std::string_view cell);
    static std::optional<int> ParseWholeNumber(std::string_view text);

    // Text from a sheet as messages quote it: at most ExcerptLength bytes, then "…" and the
    // whole size, so one huge cell cannot flood the log.
    static constexpr size_t ExcerptLength = 60;
    static std::string Excerpt(std::string_view text);
};
