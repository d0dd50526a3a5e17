// Scenario engine speed: parsing throughput, starting at a label among 10,000, and the cost of a
// frame while the player shows a page (everything but drawing).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/scenario/Interpreter.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/ui/Screen.h"

namespace {

using namespace scenario;

// A chapter-like script: labels, speech, narration, choices, commands and conditions.
std::string MakeScript(int labels) {
    std::string s = "@param 线索 = 0\n@param 名字 = \"林\"\n";
    for (int i = 0; i < labels; ++i) {
        std::string n = std::to_string(i);
        s += "*场景" + n + "\n";
        s += "# 第" + n + "场\n";
        s += "@bg 书房 fade=0.5\n@show 林 林_普通 at=left\n";
        s += "【{名字}】这是第" + n + "场的台词，雨还在下。[l]他看向窗外。\n";
        s += "旁白：走廊尽头传来了脚步声，有人在门外停了下来。\n";
        s += "@set 线索 = 线索 + 1\n@send LocationName 书房\n";
        s += "? 开门 -> 场景" + std::to_string(i + 1 < labels ? i + 1 : 0) + "\n";
        s += "? 等待 -> 场景" + n + " if 线索 > 3\n";
        s += "@jump 场景" + n + " if 线索 == 100\n\n";
    }
    return s;
}

void BM_Parse(benchmark::State& state) {
    std::string source = MakeScript(10000);
    for (auto _ : state) {
        auto r = Parser::Parse("bench.txt", source);
        benchmark::DoNotOptimize(r.script.statements.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

class NullHost : public InterpreterHost {
public:
    void ShowPage(const Page&) override {}
    void ShowChoices(const std::vector<ChoiceItem>&) override {}
    void BeginMessage(const std::string&, const std::string&, bool) override {}
    void ChangeStage(const StageCommand&) override {}
    void BeginWait(float) override {}
    void BeginWaitInput() override {}
    void ScenarioEnded() override {}
};

// Starting at the first or the last of 10,000 labels, up to its first page.
void BM_StartAtLabel(benchmark::State& state) {
    Program program;
    Diagnostics errors;
    program.Add(Parser::Parse("bench.txt", MakeScript(10000)).script, errors);
    ParameterStore params = program.MakeParameters();
    NullHost host;
    Interpreter interpreter(program, params, host);
    std::string label = "*场景" + std::to_string(state.range(0));
    for (auto _ : state) {
        interpreter.StartAtLabel(label);
        interpreter.Run();
        benchmark::DoNotOptimize(interpreter.state());
    }
}
BENCHMARK(BM_StartAtLabel)->Arg(0)->Arg(9999);

// One frame of the runtime with the player and its views while a long page types out.
void BM_FrameShowingPage(benchmark::State& state) {
    ui::Screen::SetResolution(640, 1136);
    engine::Application::persistentDataPath({});
    engine::Runtime runtime;
    auto* player = engine::GameObject::Create("Engine")->AddComponent<ScenarioEngine>();
    ScenarioUi::Build(*player).mainGame->Open();
    std::string page;
    for (int i = 0; i < 400; ++i) page += "雨夜里的洋馆";
    Program program;
    Diagnostics errors;
    program.Add(Parser::Parse("page.txt", page + "\n").script, errors);
    player->SetProgram(std::move(program));
    player->SetTextSpeed(40);
    player->StartGame();
    runtime.RunFrames(10);
    for (auto _ : state) {
        runtime.Step();
        if (!player->playback().typing()) {
            // Keep measuring frames that type: start the page again, off the clock.
            state.PauseTiming();
            player->StartGame();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameShowingPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
