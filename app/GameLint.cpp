/*
 * Checks the game's data against its story scripts and returns the mistakes as findings with file
 * and line. The master tables are read first, then the scripts of a pack are parsed into one
 * program, and the checks compare the two: commands with their arguments, chapters with their
 * labels, releases and museum documents with the dead ends they need. Several checks walk the
 * program as a graph, following the ways each statement can lead, without running the game. All
 * checks add to one shared list, which is sorted and cleared of repeats at the end. The tables
 * must be loaded before the checks, since most of these read the chapter rows.
 */
#include "app/GameLint.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/chart/ChartManager.h"
#include "game/scenario/StoryWidgets.h"
#include "game/scenes/Pictures.h"
#include "game/state/MasterTables.h"
#include "game/state/StoryLanguage.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using scenario::Diagnostic;
using scenario::Diagnostics;
using scenario::Program;
using scenario::SendMessageStmt;
using scenario::Statement;

// Reads in binary so that line breaks arrive unchanged; the line counting and the check for white
// space at a cell's end depend on them. Only a file that cannot be opened gives nothing; an empty
// file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <std::size_t N>
bool In(const std::array<std::int32_t, N>& set, std::int32_t n) {
    return std::find(set.begin(), set.end(), n) != set.end();
}

// The line each record of a master table starts on, as the table reader splits them: breaks
// inside quotes stay in the cell, and white space after a break makes no record.
std::vector<int> RecordLines(const std::string& csv) {
    // For a file holding a,"x, a line break, y", a line break and then b, the result is {1, 3}:
    // the break inside the quotes raises the line count but starts no record. A doubled quote
    // flips inQuote twice and so leaves it as it was.
    std::vector<int> lines;
    int line = 1;
    bool inQuote = false, atStart = true;
    for (char c : csv) {
        if (atStart) {
            // A break at the start of a record is counted here, because the next line skips it as
            // white space before the count further down is reached.
            if (c == '\n') ++line;
            if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
            lines.push_back(line);
            atStart = false;
        }
        if (c == '"') inQuote = !inQuote;
        if (c == '\n') {
            ++line;
            if (!inQuote) atStart = true;
        }
    }
    return lines;
}

// A master table read as the game reads it, with the line of every row for the findings.
template <class Row>
struct Table {
    std::string file;
    std::vector<Row> rows;
    std::vector<int> lines;
    bool loaded = false;
    int LineOf(std::size_t row) const { return row < lines.size() ? lines[row] : 1; }
    int LastLine() const { return lines.empty() ? 1 : lines.back(); }
};

template <class Row, class Read>
Table<Row> LoadTable(const fs::path& assets, const std::string& folder, const char* table, Read read,
                     Diagnostics& out) {
    Table<Row> t;
    std::string name = table;
    // Swaps the leading folder and keeps the slash: with the folder "Other", "CSV/Name" becomes
    // "Other/Name". A name that does not begin with "CSV/" is used as it is.
    if (name.rfind("CSV/", 0) == 0) name = folder + name.substr(3);
    t.file = (assets / "Resources" / (name + ".csv")).string();
    auto text = ReadFile(t.file);
    if (!text) {
        out.push_back({t.file, 1, "the table is missing"});
        return t;
    }
    try {
        t.rows = read(name, *text);
        t.lines = RecordLines(*text);
        t.loaded = true;
    } catch (const std::exception& e) {
        out.push_back({t.file, 1, e.what()});
    }
    return t;
}

// A place in the program: which script, and which statement in it. The default ordering compares
// script first and then index, and Walk needs it to keep visited places in a std::set.
struct Pos {
    std::size_t script = 0;
    std::size_t index = 0;
    auto operator<=>(const Pos&) const = default;
};

// Only a chapter's own dead end and the chapters named by the scene routing return the player
// to the title; every other completion leaves the finished story on screen.
bool CompletionKeepsStory(std::int32_t n) {
    return !(n == 0 || n == 8 || n == 15 || n == 23 || In(ChartManager::PieceChapters, n));
}

// Lints one story pack with its tables, and is meant for a single Run, since the findings, tables
// and program gather in members that are never cleared.
class GameLinter {
public:
    GameLinter(fs::path assets, const GameLintOptions& options, std::string packName = "Scenario",
               std::string tableFolder = "CSV")
        : assets_(std::move(assets)), options_(options), packName_(std::move(packName)),
          tableFolder_(std::move(tableFolder)) {}

    Diagnostics Run() {
        chapters_ = LoadTable<Progress>(assets_, tableFolder_, MasterTables::kChapterTable,
                                        MasterTables::ReadChapters, out_);
        hints_ = LoadTable<Hint>(assets_, tableFolder_, MasterTables::kHintTable, MasterTables::ReadHints, out_);
        museum_ = LoadTable<MuseumData>(assets_, tableFolder_, MasterTables::kMuseumTable,
                                        MasterTables::ReadMuseum, out_);
        // The tables are loaded before this point, so their own findings are still returned when
        // the pack cannot be read.
        if (!LoadPack()) return out_;

        Commands();
        Chapters();
        Reachability();
        Routing();
        if (hints_.loaded && chapters_.loaded) Hints();
        if (museum_.loaded && chapters_.loaded) Museum();
        if (chapters_.loaded) Releases();

        // Sorting brings the findings of one line together, and being stable it keeps them in the
        // order the checks made them. The unique step needs this order, as it only drops equal
        // findings that stand side by side.
        std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        out_.erase(std::unique(out_.begin(), out_.end()), out_.end());
        return out_;
    }

private:
    // The pack's own problems are the script checks' findings; here a pack that does not read
    // leaves nothing to check.
    bool LoadPack() {
        pack_ = assets_ / "Resources" / packName_;
        auto text = ReadFile(pack_ / scenario::PackManifest::kFileName);
        std::string why;
        auto manifest = text ? scenario::PackManifest::Parse(*text, why) : std::nullopt;
        if (!manifest) return false;
        for (const auto& name : manifest->Scripts()) {
            auto source = ReadFile(pack_ / name);
            // A script that the manifest names but that cannot be read is left out, and the rest
            // are still checked. Only a program with no content at all ends the run.
            if (!source) continue;
            auto parsed = scenario::Parser::Parse(name, *source);
            Diagnostics ignored;
            program_.Add(std::move(parsed.script), ignored);
        }
        if (program_.empty()) return false;
        program_.SetEntry(manifest->entry);
        return true;
    }

    const Statement& At(Pos p) const { return program_.scripts()[p.script].statements[p.index]; }
    std::size_t Size(std::size_t script) const {
        return program_.scripts()[script].statements.size();
    }
    std::string FileOf(std::size_t script) const {
        return (pack_ / program_.scripts()[script].fileName()).string();
    }
    void Report(Pos p, std::string message) {
        out_.push_back({FileOf(p.script), scenario::NodeOf(At(p)).line, std::move(message)});
    }
    // Puts the finding on the line of the label itself rather than on its first statement. The
    // label must exist, as the lookup is used unchecked; the callers have each found it with Label
    // beforehand.
    void ReportLabel(const std::string& label, std::string message) {
        auto pc = program_.FindLabel(label);
        const auto& script = program_.scripts()[pc->script];
        for (const auto& l : script.labels) {
            if (l.name == scenario::NormalizeLabel(label)) {
                out_.push_back({FileOf(pc->script), l.line, std::move(message)});
                return;
            }
        }
    }
    std::optional<Pos> Label(const std::string& name) const {
        auto pc = program_.FindLabel(name);
        if (!pc) return std::nullopt;
        return Pos{pc->script, pc->index};
    }

    // Gives the command only if the statement is a sent message of exactly this name, and null
    // otherwise, so it serves both as a test and as access to the argument.
    static const SendMessageStmt* Send(const Statement& s, std::string_view name) {
        auto* send = std::get_if<SendMessageStmt>(&s);
        return send && send->name == name ? send : nullptr;
    }
    // An argument that is no 32-bit integer gives nothing, and nothing compares unequal to every
    // chapter number, so callers can write Number(*c) == n without a test of their own.
    static std::optional<std::int32_t> Number(const SendMessageStmt& s) {
        std::int32_t n = 0;
        if (!MasterTables::ParseInt32(s.argument, n)) return std::nullopt;
        return n;
    }
    // The story scene is gone once these have run, so nothing after them is ever shown.
    static bool LeavesStory(const Statement& s) {
        return Send(s, "DeadEnd") || Send(s, "ChangeScene");
    }
    // The script never goes on past a held text-input command.
    static bool HoldsForever(const Statement& s) {
        const auto* send = Send(s, "InputFileld");
        return send && send->wait;
    }

    struct Edge {
        std::optional<Pos> to;  // nothing: the scenario ends here
        std::string label;      // the label jumped to, empty for the next line
    };

    // Where a statement can lead: the next line, the labels it jumps or offers to, or the end of
    // the scenario. The answer window can take its armed label at any later moment, so an
    // armed answer counts as a way there.
    std::vector<Edge> Successors(Pos p) const {
        std::vector<Edge> next;
        auto following = [&] {
            if (p.index + 1 < Size(p.script)) {
                // Past a script's last statement the scenario ends; the walk does not run on into
                // the next script.
                next.push_back({Pos{p.script, p.index + 1}, ""});
            } else {
                next.push_back({std::nullopt, ""});
            }
        };
        auto jump = [&](const std::string& label) {
            // A jump to a label that does not exist adds no way at all, so the walk just stops
            // there. It counts neither as reaching something nor as an end of the scenario.
            if (auto to = Label(label))
                next.push_back({to, std::string(scenario::NormalizeLabel(label))});
        };
        const Statement& s = At(p);
        if (std::holds_alternative<scenario::EndStmt>(s)) {
            next.push_back({std::nullopt, ""});
        } else if (const auto* j = std::get_if<scenario::JumpStmt>(&s)) {
            jump(j->target);
            // A conditional jump leads two ways, to its target and to the next line; an
            // unconditional one leads only to its target. Conditions are not evaluated, so both
            // outcomes count as possible.
            if (j->condition) following();
        } else if (const auto* c = std::get_if<scenario::ChoiceStmt>(&s)) {
            bool allConditional = true;
            for (const auto& o : c->options) {
                jump(o.target);
                allConditional = allConditional && o.condition.has_value();
            }
            // If each option has a condition, all of them may be hidden at once and the script
            // goes on to the next line. One option without a condition rules that out. A choice
            // with no options also falls through.
            if (allConditional) following();
        } else if (LeavesStory(s) || HoldsForever(s)) {
            // nothing follows
        } else {
            if (const auto* a = Send(s, "Answer")) jump(a->argument);
            following();
        }
        return next;
    }

    // Visits what can run from `starts`; `visit` returns false where the walk is not to go on.
    // `ended` is called with the statement after which the scenario can end.
    template <class Visit, class Ended>
    void Walk(const std::vector<Pos>& starts, Visit visit, Ended ended) const {
        // Loops in the story end here: a place already seen is not visited again, so visit runs
        // once for each place. The open places are kept in a vector instead of by recursion, so a
        // long script does not deepen the call stack. The order of visits is depth first and not
        // the reading order.
        std::set<Pos> seen;
        std::vector<Pos> todo(starts.begin(), starts.end());
        while (!todo.empty()) {
            Pos p = todo.back();
            todo.pop_back();
            if (!seen.insert(p).second) continue;
            if (!visit(p)) continue;
            for (const auto& e : Successors(p)) {
                if (e.to) {
                    todo.push_back(*e.to);
                } else {
                    ended(p);
                }
            }
        }
    }

    // Commands whose argument must name something the game has.
    void Commands() {
        // Goes over every statement in the pack, whether or not the story can reach it, unlike the
        // checks built on Walk.
        for (std::size_t s = 0; s < program_.scripts().size(); ++s) {
            for (std::size_t i = 0; i < Size(s); ++i) {
                Pos p{s, i};
                const auto* send = std::get_if<SendMessageStmt>(&At(p));
                if (!send) continue;
                if (send->name == "ChapterStart" || send->name == "Completed" ||
                    send->name == "DeadEnd" || send->name == "Chapter") {
                    auto n = Number(*send);
                    if (!n) {
                        Report(p, send->name + " \"" + send->argument + "\": not a chapter number");
                    } else if (send->name == "ChapterStart" && !HasBanner(*n)) {
                        Report(p, "ChapterStart " + send->argument + ": no banner for chapter " +
                                      std::to_string(*n) + " (banners name chapters 0 to " +
                                      std::to_string(StoryWidgets::kBannerCount - 1) +
                                      " that have a chapter row)");
                    }
                } else if (send->name == "ChangeScene") {
                    // Without an isScene function no scene counts as known, so each ChangeScene is
                    // reported.
                    if (!options_.isScene || !options_.isScene(send->argument))
                        Report(p, "ChangeScene " + send->argument + ": no such scene");
                } else if (send->name == "Answer") {
                    // An Answer with an empty argument is accepted; only a label that is named and
                    // cannot be found is an error.
                    if (!send->argument.empty() && !Label(send->argument))
                        Report(p, "Answer " + send->argument + ": no label *" +
                                      std::string(scenario::NormalizeLabel(send->argument)));
                } else if (send->name == "EndRoll") {
                    // Only the statement directly after EndRoll counts as the hold. Anything
                    // between the two, or an input command without wait, is reported.
                    bool held = i + 1 < Size(s) && HoldsForever(At({s, i + 1}));
                    if (!held)
                        Report(
                            p,
                            "the script goes on over the credits: hold it after EndRoll with "
                            "@send InputFileld wait=true, or the scenario's end cuts them short");
                }
                // Looks only at the statement right after the one that leaves, so a run of dead
                // lines gives one finding, placed on its first line. A label there means a jump
                // may still lead to it, and a closing end statement does no harm.
                if (LeavesStory(At(p)) && i + 1 < Size(s) && !LabelStartsAt(s, i + 1) &&
                    !std::holds_alternative<scenario::EndStmt>(At({s, i + 1}))) {
                    Report({s, i + 1}, "never shown: " + send->name + " at line " +
                                           std::to_string(send->line) +
                                           " has already left the story");
                }
            }
        }
    }

    bool HasBanner(std::int32_t n) const {
        // A banner needs both a number within the banner count and a chapter row with that number;
        // either one alone is not enough.
        if (n < 0 || n >= StoryWidgets::kBannerCount) return false;
        return std::any_of(chapters_.rows.begin(), chapters_.rows.end(),
                           [&](const Progress& r) { return r.ChapterNumber == n; });
    }
    bool LabelStartsAt(std::size_t script, std::size_t index) const {
        for (const auto& l : program_.scripts()[script].labels) {
            if (l.start == index) return true;
        }
        return false;
    }

    // What a chapter's story can reach from one of its labels, up to its own completion.
    struct ChapterWalk {
        // completed is set only by a Completed that carries the chapter's own number. deadEnds
        // keeps the place of each DeadEnd met along with its number, so that a wrong number can be
        // reported where it stands.
        bool completed = false;
        std::vector<std::pair<Pos, std::int32_t>> deadEnds;
    };
    ChapterWalk WalkChapter(Pos from, std::int32_t n) const {
        ChapterWalk w;
        Walk(
            {from},
            [&](Pos p) {
                const Statement& s = At(p);
                // The walk stops at any Completed, also one for another chapter, so that what
                // follows is not charged to this chapter. Going from chapter 4, a Completed 5 ends
                // that branch and leaves completed false.
                if (const auto* c = Send(s, "Completed")) {
                    if (Number(*c) == n) w.completed = true;
                    return false;
                }
                if (const auto* d = Send(s, "DeadEnd")) {
                    // Returning true after a DeadEnd does not carry the walk further, because
                    // Successors gives no way on from a statement that leaves the story.
                    if (auto m = Number(*d)) w.deadEnds.push_back({p, *m});
                }
                return true;
            },
            [](Pos) {});
        return w;
    }

    // Builds the label name that the scripts must use for a chapter's correct route. If 3 is among
    // NormalChapters the name is "3正解"; the first entry of FoxChapters gives "特別編1正解ルート", counted
    // by its position in that array and not by its chapter number. Chapters in neither set get an
    // empty string, and Chapters then skips the route check.
    static std::string CorrectRoute(std::int32_t n) {
        if (In(ChartManager::NormalChapters, n)) return std::to_string(n) + "正解";
        auto fox = std::find(ChartManager::FoxChapters.begin(), ChartManager::FoxChapters.end(), n);
        if (fox != ChartManager::FoxChapters.end())
            return "特別編" + std::to_string(fox - ChartManager::FoxChapters.begin() + 1) +
                   "正解ルート";
        return "";
    }

    void Chapters() {
        for (std::size_t r = 0; r < chapters_.rows.size(); ++r) {
            const Progress& row = chapters_.rows[r];
            const std::int32_t n = row.ChapterNumber;
            const std::string what = "chapter " + std::to_string(n) + " (" + row.ChapterName + ")";
            const int line = chapters_.LineOf(r);
            auto start = Label(row.Label);
            if (!start) {
                // Trimmed only for the message. The lookup uses the cell as it was read, so a
                // length difference shows that trailing white space is part of the name searched
                // for, and the hint about line breaks is added.
                std::string shown = row.Label;
                while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back())))
                    shown.pop_back();
                std::string why = what + ": no label *" + shown;
                // The table reader keeps a bare line feed at the end of the last cell.
                if (shown != row.Label)
                    why +=
                        " (the cell ends in white space: end the table with CRLF or no line break)";
                out_.push_back({chapters_.file, line, why});
            } else {
                ChapterWalk w = WalkChapter(*start, n);
                if (!w.completed)
                    ReportLabel(row.Label,
                                what + ": the story never reaches Completed " + std::to_string(n));
                const bool main = In(ChartManager::NormalChapters, n);
                // Having a dead-end message and offering a dead end go together for the
                // NormalChapters: with a message the story must reach DeadEnd with its own number,
                // and without one it must reach none. Other chapters are only held to using their
                // own number.
                if (main && !row.DeadEndMessage.empty() &&
                    std::none_of(w.deadEnds.begin(), w.deadEnds.end(),
                                 [&](const auto& d) { return d.second == n; }))
                    ReportLabel(row.Label,
                                what + ": the story offers no way to DeadEnd " + std::to_string(n));
                for (const auto& [at, m] : w.deadEnds) {
                    // This test comes before the number test, so a chapter that may have no dead
                    // end gets this finding even if the number is also wrong.
                    if (main && row.DeadEndMessage.empty()) {
                        Report(
                            at,
                            what + " has no dead-end message, so its story must offer no dead end");
                    } else if (m != n) {
                        Report(at, "DeadEnd " + std::to_string(m) + " inside " + what);
                    }
                }
            }
            // The route label is walked apart from the chapter's own label, so it must lead to
            // Completed by itself, even if the chapter start already gets there another way.
            if (std::string correct = CorrectRoute(n); !correct.empty()) {
                if (auto route = Label(correct)) {
                    if (!WalkChapter(*route, n).completed)
                        ReportLabel(correct, what + ": the correct route *" + correct +
                                                 " never reaches Completed " + std::to_string(n));
                } else {
                    out_.push_back(
                        {chapters_.file, line, what + ": no correct-route label *" + correct});
                }
            }
            // Only chapters that have a dead-end message need this second route; for chapter 3 the
            // label is "3不正解", and it must lead to DeadEnd 3.
            if (In(ChartManager::NormalChapters, n) && !row.DeadEndMessage.empty()) {
                const std::string wrong = std::to_string(n) + "不正解";
                if (auto route = Label(wrong)) {
                    ChapterWalk w = WalkChapter(*route, n);
                    if (std::none_of(w.deadEnds.begin(), w.deadEnds.end(),
                                     [&](const auto& d) { return d.second == n; }))
                        ReportLabel(wrong, what + ": the dead-end route *" + wrong +
                                               " never reaches DeadEnd " + std::to_string(n));
                } else {
                    out_.push_back(
                        {chapters_.file, line, what + ": no dead-end route label *" + wrong});
                }
            }
        }
    }

    // Everything the game can start: the entry, the chart's chapter labels and routes, and the
    // developer's test scenario. A label nothing leads to is a scene no player sees.
    void Reachability() {
        // roots are the places the walk starts from; reached gathers the names of labels met on
        // the way. Names go in normalized, the form in which the scripts' own label lists are
        // compared with them.
        std::vector<Pos> roots;
        std::set<std::string> reached;
        auto root = [&](const std::string& label) {
            // A label that is not in the program is passed over without a finding, since Chapters
            // already reports the missing chapter and route labels.
            if (auto p = Label(label)) {
                roots.push_back(*p);
                reached.insert(std::string(scenario::NormalizeLabel(label)));
            }
        };
        // An empty entry script has no statement 0 to start from.
        if (Size(program_.entry()) > 0) roots.push_back({program_.entry(), 0});
        for (const auto& row : chapters_.rows) {
            root(row.Label);
            root(CorrectRoute(row.ChapterNumber));
            if (In(ChartManager::NormalChapters, row.ChapterNumber) && !row.DeadEndMessage.empty())
                root(std::to_string(row.ChapterNumber) + "不正解");
        }
        root("测试");
        // A label can be reached without a jump, when the line above it runs on into it. Such an
        // edge carries no name, so the labels are found by the position they start at.
        auto markFallThrough = [&](Pos p) {
            for (const auto& l : program_.scripts()[p.script].labels) {
                if (l.start == p.index) reached.insert(l.name);
            }
        };
        // The visitor below marks only where edges lead, so labels standing at a starting place
        // have to be marked beforehand.
        for (const auto& r : roots) markFallThrough(r);
        Walk(
            roots,
            [&](Pos p) {
                for (const auto& e : Successors(p)) {
                    if (!e.label.empty()) {
                        reached.insert(e.label);
                    } else if (e.to) {
                        markFallThrough(*e.to);
                    }
                }
                return true;
            },
            [](Pos) {});
        for (std::size_t s = 0; s < program_.scripts().size(); ++s) {
            for (const auto& l : program_.scripts()[s].labels) {
                if (!reached.count(l.name))
                    out_.push_back({FileOf(s), l.line, "label *" + l.name + " is never reached"});
            }
        }
    }

    // After a completion the scene routing decides where the player goes when the scenario
    // ends; where it keeps the story scene, the script has to move on by itself.
    void Routing() {
        for (std::size_t s = 0; s < program_.scripts().size(); ++s) {
            for (std::size_t i = 0; i < Size(s); ++i) {
                const auto* c = Send(At({s, i}), "Completed");
                auto n = c ? Number(*c) : std::nullopt;
                // Completions with an unreadable number are left to Commands, and those whose
                // routing takes the player away need nothing more from the script.
                if (!n || !CompletionKeepsStory(*n)) continue;
                std::optional<Pos> end;
                Walk(
                    {Pos{s, i}},
                    [&](Pos p) {
                        // The walk starts on a Completed itself, and without this exception the
                        // next line would stop it at once.
                        if (p.index == i && p.script == s) return true;
                        return !Send(At(p), "Completed");  // its own routing takes over
                    },
                    [&](Pos p) {
                        // Keeps the first end found, so a completion gives one finding however
                        // many ways lead to an end. Ways that change the scene, reach a dead end
                        // or hold on an input command never call this.
                        if (!end) end = p;
                    });
                if (end)
                    Report({s, i}, "after Completed " + c->argument + " the scenario can end (" +
                                       program_.scripts()[end->script].fileName() + ":" +
                                       std::to_string(scenario::NodeOf(At(*end)).line) +
                                       ") with the finished story left on screen: jump to the next "
                                       "chapter or change the scene");
            }
        }
    }

    // The chart and the dead-end screen read the hint row at the chapter's number.
    void Hints() {
        for (const auto& row : chapters_.rows) {
            const std::int32_t n = row.ChapterNumber;
            if (n < 0) continue;
            // The chapter number is used directly as a row index counted from 0, so the order of
            // the hint rows matters: chapter 12 needs at least 13 rows. With only 10 the finding
            // goes to the table's last line, where rows have to be added. The names are compared
            // as well, which catches a row inserted or left out further up.
            const auto at = static_cast<std::size_t>(n);
            if (at >= hints_.rows.size()) {
                out_.push_back({hints_.file, hints_.LastLine(),
                                "no hint row at position " + std::to_string(n) + " for chapter " +
                                    std::to_string(n) + " (" + row.ChapterName + ")"});
            } else if (hints_.rows[at].ChapterName != row.ChapterName) {
                out_.push_back({hints_.file, hints_.LineOf(at),
                                "the hint row at position " + std::to_string(n) + " is for " +
                                    hints_.rows[at].ChapterName + ", but chapter " +
                                    std::to_string(n) + " is " + row.ChapterName});
            }
        }
    }

    // Searches all scripts for the command without walking them, so the answer does not depend on
    // which chapter holds it or how it is reached.
    bool ReachesDeadEnd(std::int32_t n) const {
        for (std::size_t s = 0; s < program_.scripts().size(); ++s) {
            for (std::size_t i = 0; i < Size(s); ++i) {
                const auto* d = Send(At({s, i}), "DeadEnd");
                if (d && Number(*d) == n) return true;
            }
        }
        return false;
    }

    // A fragment opens on the chart once the dead end its release row names has been reached.
    void Releases() {
        for (std::size_t r = 0; r < chapters_.rows.size(); ++r) {
            const Progress& row = chapters_.rows[r];
            // Only the first release entry for a chapter is looked at, as the break shows. Entries
            // with a clear condition need no dead end, and a chapter without an entry gives no
            // finding.
            for (const auto& release : ChartManager::PieceReleaseConditions) {
                if (release.ChapterNumber != row.ChapterNumber) continue;
                if (!release.IsClearCondition() && !ReachesDeadEnd(release.DeadEndChapterNumber))
                    out_.push_back({chapters_.file, chapters_.LineOf(r),
                                    "chapter " + std::to_string(row.ChapterNumber) + " (" +
                                        row.ChapterName +
                                        ") can never be released: no story reaches DeadEnd " +
                                        std::to_string(release.DeadEndChapterNumber)});
                break;
            }
        }
    }

    // The museum opens the drawn paper of a document from the pictures' folder, by its name.
    bool HasMuseumPicture(const std::string& name) const {
        if (name.empty()) return false;
        // With the error code, a folder that cannot be read counts as having no picture instead of
        // throwing and ending the whole run.
        std::error_code ec;
        for (const char* ext : {".png", ".jpg", ".jpeg"}) {
            if (fs::is_regular_file(assets_ / "Resources" / (game::kMuseumFolder + name + ext), ec))
                return true;
        }
        return false;
    }

    void Museum() {
        for (std::size_t r = 0; r < museum_.rows.size(); ++r) {
            const MuseumData& doc = museum_.rows[r];
            const int line = museum_.LineOf(r);
            if (!HasMuseumPicture(doc.ImageName))
                out_.push_back({museum_.file, line,
                                "document " + doc.Title + ": no picture " + game::kMuseumFolder +
                                    doc.ImageName + " (.png or .jpg) for the museum to open"});
            const auto n = static_cast<std::int32_t>(doc.Chapter);
            // A document with chapter -1 is tied to no chapter, so only its picture is checked.
            if (n == -1) continue;
            auto row = std::find_if(chapters_.rows.begin(), chapters_.rows.end(),
                                    [&](const Progress& p) { return p.ChapterNumber == n; });
            if (row == chapters_.rows.end()) {
                out_.push_back({museum_.file, line,
                                "document " + doc.Title + " can never be unlocked: no chapter " +
                                    std::to_string(n)});
            } else if (doc.Route != ::Route::True && !ReachesDeadEnd(n)) {
                // Documents on a route other than True need a dead end of their chapter somewhere
                // in the scripts, while those on the True route need only the chapter row.
                out_.push_back({museum_.file, line,
                                "document " + doc.Title + " can never be unlocked: chapter " +
                                    std::to_string(n) + " has no dead end"});
            }
        }
    }

    fs::path assets_;
    // Held by reference, so the options passed in must outlive the linter. LintGame keeps to this
    // by creating and running each linter within one expression.
    const GameLintOptions& options_;
    fs::path pack_;
    Program program_;
    Table<Progress> chapters_;
    Table<Hint> hints_;
    Table<MuseumData> museum_;
    Diagnostics out_;
    std::string packName_;
    std::string tableFolder_;
};

}  // namespace

// Each pack gets a linter of its own, so labels and dead ends of one story never satisfy a check
// on the other. The second list is appended whole, which leaves the findings sorted within each
// pack and not across both.
Diagnostics LintGame(const fs::path& assetsDir, const GameLintOptions& options) {
    Diagnostics out = GameLinter(assetsDir, options).Run();
    // The Traditional-Chinese story keeps the same rules with its own tables, where it is shipped.
    std::error_code ec;
    // The manifest file decides whether the second pack is there. With the error code, a failed
    // lookup counts as absent and does not throw.
    if (fs::exists(assetsDir / "Resources" / game::kTraditionalPack / scenario::PackManifest::kFileName, ec)) {
        Diagnostics tw = GameLinter(assetsDir, options, game::kTraditionalPack, game::kTraditionalTables).Run();
        out.insert(out.end(), tw.begin(), tw.end());
    }
    return out;
}

GameLintOptions ShippedGameLintOptions() {
    GameLintOptions o;
    // Asks the scene manager when a script is checked and not when the options are made, so scenes
    // must be registered before LintGame runs.
    o.isScene = [](const std::string& name) { return engine::SceneManager::IsRegistered(name); };
    return o;
}

}  // namespace app
