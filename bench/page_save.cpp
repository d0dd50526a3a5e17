// What a page of the story costs the main thread in saves, after 10³ and 10⁵ pages read: marking
// the page read, handing the read pages to the background writer, and the automatic save's
// serialisation. The writing itself happens on the writer's thread and is not in these figures;
// "journal_bytes_per_page" is what one page adds to the read-pages journal; every 10,000 new pages
// the journal is folded into reader.json, and that rewrite is in the average.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/BackgroundWriter.h"
#include "platform/scenario/AutoSave.h"
#include "platform/scenario/ReaderData.h"

namespace {

namespace fs = std::filesystem;
using namespace scenario;

void BM_PageSaveAfterPagesRead(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "velmira-bench-page-save";
    fs::remove_all(dir);
    const fs::path file = ReaderData::DefaultPath(dir);
    engine::BackgroundWriter writer;
    ReaderData reader;
    reader.Load(file);
    const auto read = static_cast<int>(state.range(0));
    for (int i = 0; i < read; ++i) reader.MarkRead("chapter0" + std::to_string(i % 9) + ".txt#" + std::to_string(i));
    reader.settings(reader.settings());  // as a run's first save does: everything into reader.json
    reader.Save(file, writer);
    writer.Flush();

    AutoSave autosave(AutoSave::DefaultPath(dir));
    AutoSaveData data;
    data.position = {"chapter03.txt", "3调查", 4, 0x0123456789abcdefull};
    data.parameters = {{"c3_脚印", true}, {"c3_老马", false}};
    for (int i = 0; i < 40; ++i) data.backlog.push_back({{"speaker", "林警官"}, {"text", "鞋尖深，鞋跟浅，步子短。"}});

    long page = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string id = "chapter05.txt#new" + std::to_string(page++);
        reader.MarkRead(id);
        reader.Save(file, writer);
        autosave.WriteLater(data, writer);
        bytes += id.size() + 1;
        if (page % 4096 == 0) {
            state.PauseTiming();
            writer.Flush();
            state.ResumeTiming();
        }
    }
    writer.Flush();  // after the timed loop
    state.counters["journal_bytes_per_page"] = static_cast<double>(bytes) / static_cast<double>(page);
    fs::remove_all(dir);
}
BENCHMARK(BM_PageSaveAfterPagesRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
