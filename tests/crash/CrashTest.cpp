// Kills a saving process at random moments and checks what a fresh load finds.
//
// The child saves, in a loop and each round with a larger counter: the player preferences, the
// checksummed store, the story's automatic save and an installed story pack. After each save
// that has returned it tells the parent the counter through a pipe. The parent kills it with
// SIGKILL after a random delay, then loads everything as a new start would: each store must
// read back whole (no damage set aside, every value consistent) and hold at least the last
// counter the child reported. Any other outcome is a loss.
//
//   velmira_crash [--runs N] [--seed S] [--dir DIR] [--max-ms M]

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "framework/prefs/XPlayerPrefsSaveModel.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/scenario/AutoSave.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/ScenarioLoader.h"

namespace fs = std::filesystem;
using com::quennel::lumora::XPlayerPrefsSaveModel;

namespace {

constexpr const char* kStoreName = "xplayerprefs.sav";

// A value that only one counter produces, so a torn mix of two saves cannot pass as either.
std::string Blob(long n) {
    // 64 consecutive numbers starting at n * 31, each followed by a comma: n = 2 gives "62,63,"
    // and so on up to "125,".
    std::string out;
    for (int i = 0; i < 64; ++i) out += std::to_string(n * 31 + i) + ",";
    return out;
}

fs::path PackDir(const fs::path& dir) { return dir / "scenario" / "packs" / "Scenario"; }
fs::path AutoSaveFile(const fs::path& dir) { return dir / "scenario" / "autosave.json"; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Called only after a save has reported success. The line is far below the size up to which a pipe
// write is atomic, so a kill cannot leave half a line for the parent to parse.
void Tell(int fd, char kind, long n) {
    char line[32];
    int len = std::snprintf(line, sizeof line, "%c %ld\n", kind, n);
    (void)!::write(fd, line, static_cast<std::size_t>(len));
}

// --- what a fresh start finds ---------------------------------------------------------------

struct Found {
    long prefs = -1, store = -1, autosave = -1, pack = -1;  // -1: nothing there yet
    // One message for each thing found wrong; empty means that everything read back whole.
    std::vector<std::string> damage;
};

// Used on both sides: the parent judges the state after a kill with it, and the next child takes
// its starting counter from it.
Found Load(const fs::path& dir) {
    Found f;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt") != std::string::npos)
            f.damage.push_back("damaged copy set aside: " + e.path().filename().string());
    }
    // The check only reads the preferences; the child loads them again in the default mode before
    // it saves.
    engine::PlayerPrefs::Load(dir, engine::PlayerPrefs::LoadMode::ReadOnly);
    // A missing key is no damage: the process may have been killed before its first save. The
    // counter then stays -1, which main still compares with what was reported.
    if (engine::PlayerPrefs::HasKey("n")) {
        f.prefs = engine::PlayerPrefs::GetInt("n");
        if (engine::PlayerPrefs::GetString("blob") != Blob(f.prefs)) f.damage.push_back("preferences torn");
    }

    XPlayerPrefsSaveModel model;
    model.LoadFromData(dir / "files", kStoreName);
    if (model.HasKey("n")) {
        f.store = model.GetInt("n", -1);
        if (model.GetString("blob", "") != Blob(f.store)) f.damage.push_back("checksummed store torn");
    }

    scenario::AutoSave autosave(AutoSaveFile(dir));
    if (autosave.Exists()) {
        auto data = autosave.Read();
        if (!data) {
            f.damage.push_back("automatic save unreadable");
        } else {
            // The defaults cannot hide a missing value: without "n" and "blob" the counter is -1
            // and the text empty, which differs from Blob(-1), so the save counts as torn.
            f.autosave = data->parameters.value("n", -1L);
            if (data->parameters.value("blob", std::string()) != Blob(f.autosave))
                f.damage.push_back("automatic save torn");
        }
    }

    const fs::path pack = PackDir(dir);
    // Has to come before the look at the folder: a kill in the middle of a swap can leave no pack
    // in its place, and a real start would recover first too.
    scenario::ScenarioLoader::RecoverInterruptedSwap(pack, true);
    std::error_code ec;
    if (fs::exists(pack, ec)) {
        std::string why;
        auto manifest = scenario::PackManifest::Parse(ReadText(pack / scenario::PackManifest::kFileName), why);
        if (!manifest || !manifest->Verify(pack, why)) {
            f.damage.push_back("installed pack not whole: " + why);
        } else {
            // Read only after the manifest has verified, because stol throws on text that does not
            // start with a number.
            f.pack = std::stol(ReadText(pack / "round.txt"));
        }
    } else if (fs::exists(pack.string() + ".old", ec)) {
        // An old copy without a current pack means that recovery did not bring it back. With
        // neither folder present nothing is reported here; main notices if a pack had been saved
        // before.
        f.damage.push_back("no pack in place after recovery");
    }
    return f;
}

// --- the child -------------------------------------------------------------------------------

[[noreturn]] void Child(const fs::path& dir, int fd) {
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    Found start = Load(dir);
    // Counters must keep rising over all runs, since main compares them with the highest ever
    // reported. If the stores hold 12, 12, 11 and 11, the next round is 13; with nothing saved
    // yet, all are -1 and the first round is 1.
    long n = std::max({start.prefs, start.store, start.autosave, start.pack, 0L});
    engine::PlayerPrefs::Load(dir);
    XPlayerPrefsSaveModel model;
    model.LoadFromData(dir / "files", kStoreName);
    scenario::AutoSave autosave(AutoSaveFile(dir));
    const fs::path pack = PackDir(dir);
    fs::create_directories(pack.parent_path());
    for (;;) {
        ++n;
        const std::string blob = Blob(n);
        engine::PlayerPrefs::SetInt("n", static_cast<int>(n));
        engine::PlayerPrefs::SetString("blob", blob);
        // The report comes after the save has returned. A kill between the two leaves a store
        // newer than its report, which the parent accepts; reporting first would show losses that
        // never happened.
        if (engine::PlayerPrefs::Save()) Tell(fd, 'P', n);

        model.SetInt("n", static_cast<std::int32_t>(n));
        model.SetString("blob", blob);
        // Set by the callback alone, so a save whose callback has not run by the time Save returns
        // is not reported.
        bool stored = false;
        model.Save(dir / "files", kStoreName, [&] { stored = true; });
        if (stored) Tell(fd, 'X', n);

        scenario::AutoSaveData data;
        data.position.file = "chapter00.txt";
        data.position.label = "0开始";
        data.parameters = {{"n", n}, {"blob", blob}};
        if (autosave.Write(data)) Tell(fd, 'A', n);

        const fs::path staging = pack.string() + ".partial";
        // An earlier child may have died while filling this folder; its leftovers must not get
        // into the new pack.
        fs::remove_all(staging);
        fs::create_directories(staging / "Bg");
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // on file before the manifest is made from them. Keeping a stream open in a variable could
        // leave buffered text out.
        std::ofstream(staging / "round.txt") << n;
        std::ofstream(staging / "main.txt") << "*" << n << "开始\n第" << n << "轮。\n";
        // The letter changes with each round (n = 27 gives 'b'), so a file left from the round
        // before does not match the new manifest.
        std::ofstream(staging / "Bg" / "big.bin") << std::string(64 * 1024, static_cast<char>('a' + n % 26));
        std::ofstream(staging / scenario::PackManifest::kFileName)
            << scenario::PackManifest::Describe(staging, "main.txt").ToJson();
        std::string error;
        if (scenario::ScenarioLoader::SwapInPack(staging, pack, error)) Tell(fd, 'K', n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1000;
    unsigned seed = 12345;
    int maxMs = 40;
    // The process id keeps runs started side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("velmira-crash-" + std::to_string(::getpid()));
    // Flags are taken in pairs with their values; a last argument without a partner is not looked
    // at.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--runs") runs = std::atoi(argv[i + 1]);
        else if (flag == "--seed") seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (flag == "--dir") dir = argv[i + 1];
        else if (flag == "--max-ms") maxMs = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: velmira_crash [--runs N] [--seed S] [--dir DIR] [--max-ms M]\n");
            return 2;
        }
    }
    engine::Debug::SetStderrLevel(engine::LogLevel::None);
    // The folder is wiped here and deleted at the end, so --dir must name one that holds nothing
    // else.
    fs::remove_all(dir);
    fs::create_directories(dir / "files");
    std::mt19937 random(seed);
    // Kept across the runs, so a save reported in run 3 must still be there, or be replaced by a
    // newer one, in run 10.
    std::map<char, long> reported{{'P', -1}, {'X', -1}, {'A', -1}, {'K', -1}};
    int losses = 0;
    for (int run = 1; run <= runs; ++run) {
        int pipefd[2];
        if (::pipe(pipefd) != 0) return 3;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipefd[0]);
            Child(dir, pipefd[1]);
        }
        ::close(pipefd[1]);
        // From 0 up to and including maxMs milliseconds, in microseconds: 40 gives 0 to 40000. The
        // seed repeats the delays, though not the exact instruction at which the child dies.
        const int delayUs = static_cast<int>(random() % static_cast<unsigned>(maxMs * 1000 + 1));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(pid, SIGKILL);
        // The child must be gone before the stores are loaded, or it could still be writing to
        // them.
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::string said;
        char buffer[4096];
        // What the child wrote stays in the pipe after its death. The loop ends because the parent
        // has closed its own write end, so no writer is left and read returns 0.
        for (ssize_t got; (got = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
        ::close(pipefd[0]);
        std::istringstream lines(said);
        char kind;
        long n;
        while (lines >> kind >> n) reported[kind] = std::max(reported[kind], n);

        Found f = Load(dir);
        // Only a smaller counter is a loss. With 41 reported, finding 42 is fine, as the child
        // died before it could tell; finding 40 is not.
        const std::pair<char, long> got[] = {{'P', f.prefs}, {'X', f.store}, {'A', f.autosave}, {'K', f.pack}};
        for (const auto& [k, value] : got) {
            if (value < reported[k]) {
                f.damage.push_back(std::string("lost saves of ") + k + ": found " + std::to_string(value) +
                                   ", the child had saved " + std::to_string(reported[k]));
            }
        }
        if (!f.damage.empty()) {
            // Counts runs, not messages: a run with three kinds of damage is one loss.
            ++losses;
            for (const auto& d : f.damage) std::fprintf(stderr, "run %d (killed after %d us): %s\n", run, delayUs, d.c_str());
            // Removed so that the copies from this run are not counted again in the next one.
            for (const auto& e : fs::directory_iterator(dir)) {
                if (e.path().filename().string().find(".corrupt") != std::string::npos) fs::remove(e.path());
            }
        }
    }
    std::printf("crash: %d runs, %d losses (last saves: preferences %ld, store %ld, automatic save %ld, pack %ld)\n",
                runs, losses, reported['P'], reported['X'], reported['A'], reported['K']);
    fs::remove_all(dir);
    // The exit code tells the outcome: 0 for no loss, 1 for losses, 2 for a wrong flag and 3 if no
    // pipe could be made.
    return losses == 0 ? 0 : 1;
}
