// Reading spreadsheet tabs: the cost per byte must not grow with the tab, since a tab of
// quoted cells can be megabytes (the download cap is 4 MB).
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "game/rewards/CsvSheet.h"

namespace {

// A row tab whose every key is a quoted cell with a comma, a doubled quote and a line break,
// each one different, as a sheet of item descriptions would be.
std::string QuotedTab(size_t bytes) {
    std::string text = "Id,Price,Uses\n";
    for (int row = 0; text.size() < bytes; ++row)
        text += fmt::format("\"item {0}, the \"\"{0}\"\" kind\nsecond line\",{1}.5,{2}\n", row, row % 100, row % 7);
    return text;
}

void BmCsvNormalizeQuotedCells(benchmark::State& state) {
    const std::string text = QuotedTab(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CsvSheet::Normalize(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BmCsvNormalizeQuotedCells)->Arg(64 << 10)->Arg(256 << 10)->Arg(1536 << 10)->Unit(benchmark::kMillisecond);

void BmCsvReadRowSheetQuotedCells(benchmark::State& state) {
    const std::string text = QuotedTab(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        PurchaseTable table;
        std::string error;
        if (!CsvSheet::ReadRowSheet(text, table, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BmCsvReadRowSheetQuotedCells)->Arg(1536 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
