// Reading a journal list reply: the JSON text of N entries of two to four lines each, read
// into JournalEntriesList and into the list screen's model. Should stay linear in N and
// well under 100 ms for 10,000 entries.
#include "app/data/models/accounting/journal/journal_models.h"
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "kit/map_list_model.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Entry i gets 2 + i % 3 lines, so entries of 2, 3 and 4 lines take turns and the text grows
// linearly with the count.
QByteArray listReply(int entries)
{
    kit::Json data = kit::Json::array();
    for (int i = 0; i < entries; ++i) {
        const int lineCount = 2 + i % 3;
        kit::Json lines = kit::Json::array();
        for (int l = 0; l < lineCount; ++l) {
            kit::Json line = {{"id", i * 10 + l}, {"account_id", 100 + l}, {"account_name", "Account " + std::to_string(l)},
                              {"description", "line memo"}};
            // The first line is the debit and equals the sum of the credits after it, so each
            // entry balances: with 4 lines it is 125.75 * 3 = 377.25 against three credits of
            // 125.75.
            if (l == 0)
                line["debit"] = 125.75 * (lineCount - 1);
            else
                line["credit"] = 125.75;
            lines.push_back(std::move(line));
        }
        data.push_back({{"id", i}, {"ref_no", "JE-" + std::to_string(i)}, {"date", "2025-03-05 10:20:00"}, {"note", "monthly"},
                        {"added_by", "Sara"}, {"lines", std::move(lines)}});
    }
    // The pagination block describes a single page holding the whole list, in step with the data
    // array above it.
    return kit::dumpJson({{"data", std::move(data)},
                          {"meta", {{"pagination", {{"page", 1}, {"per_page", entries}, {"total", entries}, {"last_page", 1}}}}}});
}

// The reply text is built once before the loop, so a pass times parsing, reading the records,
// making the rows and handing them to the model. The results are dereferenced directly, so
// listReply must keep to a shape both readers accept.
void BM_ReadJournalList(benchmark::State &state)
{
    const QByteArray reply = listReply(int(state.range(0)));
    // The model outlives the passes: from the second one on, setRows replaces the rows of the pass
    // before.
    kit::MapListModel model({QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("date")});
    for (auto _ : state) {
        const auto parsed = kit::parseJson(reply);
        const auto page = JournalEntriesList::fromJson(*parsed);
        model.setRows(JournalEntriesControllerImpl::entryRows(*page));
        benchmark::DoNotOptimize(model.count());
    }
    // N is the number of entries, which the linear fit asked for at registration is computed
    // against.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
}
BENCHMARK(BM_ReadJournalList)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

// The two halves of the reading, to see where the time goes.
namespace {

void BM_ParseOnly(benchmark::State &state)
{
    const QByteArray reply = listReply(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kit::parseJson(reply));
}
BENCHMARK(BM_ParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// Parsing happens once ahead of the loop, so only the step from parsed JSON to records is timed.
void BM_RecordsOnly(benchmark::State &state)
{
    const auto parsed = kit::parseJson(listReply(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(JournalEntriesList::fromJson(*parsed));
}
BENCHMARK(BM_RecordsOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Initialize takes the benchmark flags out of the arguments, so it has to come before the run
    // that obeys them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
