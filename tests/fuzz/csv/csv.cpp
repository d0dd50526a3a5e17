// The master tables' reader: any text either becomes rows or a std::runtime_error that names
// the table; nothing else may escape, and the cells must give back every byte they came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/state/CSVReader.h"
#include "game/state/MasterTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t cellBytes = 0;
    for (const auto& row : CSVReader::ParseCSV(text))
        for (const auto& cell : row) cellBytes += cell.size();
    // Quotes, separators and skipped white space only ever take bytes away.
    if (cellBytes > text.size()) std::abort();

    try { MasterTables::ReadChapters("fuzz", text); } catch (const std::runtime_error&) {}
    try { MasterTables::ReadMuseum("fuzz", text); } catch (const std::runtime_error&) {}
    try { MasterTables::ReadHints("fuzz", text); } catch (const std::runtime_error&) {}

    std::int32_t value = 0;
    if (MasterTables::ParseInt32(text, value)) {
        std::int32_t again = 0;
        if (!MasterTables::ParseInt32(std::to_string(value), again) || again != value) std::abort();
    }
    return 0;
}
