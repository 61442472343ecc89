// The purchase table's CSV tabs, as the sheet service or a damaged cache may hand them over:
// both readings of a tab either fill the table or say where they stopped, and every number
// they store is finite (prices and timers are computed from them).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/rewards/CsvSheet.h"

namespace {

void CheckTable(const PurchaseTable& table) {
    for (const auto& [key, values] : table)
        for (const float v : values) Fuzz::Check(std::isfinite(v), "every number in the purchase table is finite");
}

void CheckNumber(std::optional<float> v) {
    if (v) Fuzz::Check(std::isfinite(*v), "a number read from a cell is finite");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool rows : {true, false}) {
        PurchaseTable table;
        std::string error;
        const bool ok =
            rows ? CsvSheet::ReadRowSheet(text, table, error) : CsvSheet::ReadColumnSheet(text, table, error);
        Fuzz::Check(ok == error.empty(), "a tab is refused exactly when it says why");
        CheckTable(table);
    }
    for (const auto& line : CsvSheet::Lines(CsvSheet::Normalize(text))) {
        CheckNumber(CsvSheet::ParseDecimal(line));
        CheckNumber(CsvSheet::ParsePair(line));
        CsvSheet::ParseWholeNumber(line);
        // The excerpt, its ellipsis and the byte count; never the whole of a huge cell.
        Fuzz::Check(CsvSheet::Excerpt(line).size() <= CsvSheet::ExcerptLength + 32, "an excerpt stays short");
    }
    return 0;
}
