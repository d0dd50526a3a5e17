/*
 * Lints scenario packs by loading each one whole and then checking its statements against what was
 * loaded. A PackLinter first reads the manifest, then the optional media pack, then the scripts
 * into one program; only after that can labels, parameters and resources be looked up. Findings
 * are gathered as diagnostics, so one bad script doesn't hide the next. The command wraps this for
 * a whole assets folder, can rewrite the manifests beforehand, and turns the result into an exit
 * code.
 */
#include "platform/scenario/Linter.h"

#include <sstream>

#include "platform/image/PictureHeader.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Resources.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/Parser.h"
#include "platform/scenario/Program.h"
#include "platform/scenario/ScenarioPack.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Reads one byte instead of trusting the open alone, so an empty file counts as unreadable too.
bool Readable(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char c;
    return in && in.read(&c, 1);
}

// Holds the state of one lint of one pack. Findings and scripts pile up in the members, so each
// pack needs a fresh object.
class PackLinter {
public:
    explicit PackLinter(fs::path dir) : dir_(std::move(dir)) {}

    // Gives up early only when the manifest doesn't parse, because every later step looks things
    // up in it. A failed Verify is reported and the lint goes on.
    Diagnostics Run() {
        std::string manifestPath = (dir_ / PackManifest::kFileName).string();
        std::ifstream in(dir_ / PackManifest::kFileName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        auto manifest = PackManifest::Parse(text.str(), why);
        if (!manifest) {
            out_.push_back({manifestPath, 1, why});
            return out_;
        }
        manifest_ = *manifest;
        if (!manifest_.Verify(dir_, why)) out_.push_back({manifestPath, 1, why});
        if (!manifest_.media.empty()) MediaPack(manifestPath);
        ListedScripts();

        for (const auto& name : manifest_.Scripts()) {
            std::ifstream script(dir_ / name, std::ios::binary);
            if (!script) continue;  // reported by Verify
            std::stringstream source;
            source << script.rdbuf();
            // Parse errors don't keep the script out of the program: what the parser returned is
            // still added, so its labels can be found by other scripts.
            auto parsed = Parser::Parse(name, source.str());
            for (auto& e : parsed.errors) Report(e);
            Diagnostics linkErrors;
            program_.Add(std::move(parsed.script), linkErrors);
            for (auto& e : linkErrors) Report(e);
        }
        // Has to wait until all scripts are added: a statement may jump to a label, or use a
        // parameter, that a later script brings in.
        ParameterStore params = program_.MakeParameters();
        for (const auto& script : program_.scripts()) {
            for (const auto& statement : script.statements) Check(statement, params);
        }
        // Checks report in passes, so sorting brings the findings of one file together in line
        // order. Findings on the same line have no fixed order.
        std::sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        return out_;
    }

private:
    // Scripts are known by their name inside the pack; this turns it into a path from the pack
    // folder. Manifest findings already carry such a path and are therefore pushed directly.
    void Report(Diagnostic d) {
        d.file = (dir_ / d.file).string();
        out_.push_back(std::move(d));
    }
    void Report(const Node& at, std::string message) { Report({at.fileName(), at.line, std::move(message)}); }

    // The sibling pack whose pictures and sounds this one uses.
    void MediaPack(const std::string& manifestPath) {
        // With a pack in "Resources/a" and media "b", this is "Resources/b".
        mediaDir_ = dir_.parent_path() / manifest_.media;
        std::ifstream in(mediaDir_ / PackManifest::kFileName, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        // Copying the buffer leaves the stream's own state alone, so `in` still tells whether the
        // file opened. That separates a missing manifest from one that doesn't parse.
        auto media = in ? PackManifest::Parse(text.str(), why) : std::nullopt;
        if (!media) {
            out_.push_back({manifestPath, 1, "media pack " + mediaDir_.string() + " does not read: " +
                                                 (in ? why : "no " + std::string(PackManifest::kFileName))});
            // An empty path makes Resource look in this pack only.
            mediaDir_.clear();
            return;
        }
        mediaManifest_ = *media;
    }

    // Scripts lying in the pack without being in its manifest would never be shipped or loaded.
    void ListedScripts() {
        // The error code ends the walk quietly when a folder can't be read; what was found up to
        // then stays reported.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".txt") continue;
            // Uses forward slashes on every platform, so a script in a subfolder is looked up as
            // "sub/a.txt" on Windows too.
            std::string name = fs::relative(it->path(), dir_).generic_string();
            if (!manifest_.Find(name)) Report({name, 1, "script is not listed in the pack's manifest"});
        }
    }

    // The line is passed apart from the node because a choice's options have lines of their own.
    void Target(const Node& at, int line, const std::string& label) {
        if (!program_.FindLabel(label)) Report({at.fileName(), line, "no label *" + label});
    }

    void Names(const Node& at, int line, const std::vector<std::string>& names, const ParameterStore& params) {
        for (const auto& n : names) {
            if (!params.Has(n)) Report({at.fileName(), line, "unknown parameter '" + n + "'"});
        }
    }
    void Names(const Node& at, const std::vector<TextPiece>& pieces, const ParameterStore& params) {
        for (const auto& p : pieces) {
            if (p.kind == TextPiece::Kind::Parameter && !params.Has(p.text)) {
                Report(at, "unknown parameter '" + p.text + "' in text");
            }
        }
    }

    // Takes the first candidate that a manifest lists and judges only that one; if it is
    // unreadable or refused, later candidates aren't tried. Candidate order comes before pack
    // order: the first candidate in the media pack wins over the second in this pack. An empty
    // name is skipped without a finding.
    void Resource(const Node& at, ResourceKind kind, const std::string& name) {
        if (name.empty()) return;
        // Indexed by the ResourceKind value, so the order must follow that enum. A new kind needs
        // an entry here.
        static const char* what[] = {"background", "character picture", "music", "sound"};
        auto candidates = ScenarioPack::ResourceCandidates(kind, name);
        for (const auto& c : candidates) {
            fs::path file;
            if (manifest_.Find(c)) file = dir_ / c;
            else if (!mediaDir_.empty() && mediaManifest_.Find(c)) file = mediaDir_ / c;
            else continue;
            if (!Readable(file)) {
                Report(at, std::string(what[static_cast<int>(kind)]) + " " + c + " cannot be read");
            } else if (kind == ResourceKind::Background || kind == ResourceKind::Character) {
                // The same header check the stage makes before decoding, so lint and game agree.
                std::ifstream in(file, std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                std::string why;
                if (!image::CheckPictureSize(bytes.str(), image::kMaxPictureSide, &why)) {
                    Report(at, std::string(what[static_cast<int>(kind)]) + " " + c + " is refused: " + why);
                }
            }
            return;
        }
        Report(at, std::string(what[static_cast<int>(kind)]) + " '" + name + "' is not in the pack (looked for " +
                       candidates.front() + ")");
    }

    // Picks the checks by statement type at compile time. A type without a branch passes
    // unchecked, so a new statement that names a label, parameter or resource needs one here.
    void Check(const Statement& statement, const ParameterStore& params) {
        std::visit(
            [&](const auto& n) {
                using T = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<T, JumpStmt>) {
                    Target(n, n.line, n.target);
                    if (n.condition) Names(n, n.line, n.condition->Names(), params);
                } else if constexpr (std::is_same_v<T, ChoiceStmt>) {
                    for (const auto& o : n.options) {
                        Target(n, o.line, o.target);
                        if (o.condition) Names(n, o.line, o.condition->Names(), params);
                        // The text overload of Names reports at the node's line, so a copy
                        // carrying the option's line is passed.
                        Node at = n;
                        at.line = o.line;
                        Names(at, o.text, params);
                    }
                } else if constexpr (std::is_same_v<T, SetStmt>) {
                    // Both sides are checked: the parameter being set and those read in the value.
                    if (!params.Has(n.name)) Report(n, "unknown parameter '" + n.name + "' (declare it with @param)");
                    Names(n, n.line, n.value.Names(), params);
                } else if constexpr (std::is_same_v<T, TextStmt>) {
                    Names(n, n.speaker, params);
                    Names(n, n.text, params);
                } else if constexpr (std::is_same_v<T, BackgroundStmt>) {
                    Resource(n, ResourceKind::Background, n.picture);
                } else if constexpr (std::is_same_v<T, ShowStmt>) {
                    Resource(n, ResourceKind::Character, n.picture);
                } else if constexpr (std::is_same_v<T, MusicStmt>) {
                    Resource(n, ResourceKind::Music, n.name);
                } else if constexpr (std::is_same_v<T, SoundStmt>) {
                    Resource(n, ResourceKind::Sound, n.name);
                }
            },
            statement);
    }

    fs::path dir_;
    PackManifest manifest_;
    fs::path mediaDir_;  // empty: no media pack
    // Only meaningful while mediaDir_ is set.
    PackManifest mediaManifest_;
    Program program_;
    Diagnostics out_;
};

// Finds packs at any depth, including one inside another. Sorted because directory order is
// unspecified and the output should not vary between runs. A root that can't be opened gives an
// empty list.
std::vector<fs::path> FindPacks(const fs::path& root) {
    std::vector<fs::path> packs;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().filename() == PackManifest::kFileName) {
            packs.push_back(it->path().parent_path());
        }
    }
    std::sort(packs.begin(), packs.end());
    return packs;
}

}  // namespace

Diagnostics Linter::LintPack(const fs::path& dir) { return PackLinter(dir).Run(); }

// `packs` may be null; otherwise it receives the folders that were linted.
Diagnostics Linter::LintAssets(const fs::path& assetsDir, std::vector<fs::path>* packs) {
    Diagnostics all;
    auto found = FindPacks(assetsDir / "Resources");
    for (const auto& dir : found) {
        auto d = LintPack(dir);
        all.insert(all.end(), d.begin(), d.end());
    }
    if (packs) *packs = found;
    return all;
}

// Returns 0 without findings, 1 for findings, no packs or a failed manifest write, and 2 for a
// wrong argument. Findings go to `out`, failures of the command itself to `err`.
int Linter::RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const ExtraChecks& extra) {
    fs::path assets = engine::Resources::AssetRoot();
    bool update = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--assets" as the last argument has no folder after it and ends up as an unknown
        // argument.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i] == "--update-manifest") {
            update = true;
        } else {
            err << "velmira lint: unknown argument \"" << args[i] << "\"\n"
                << "usage: velmira lint [--assets DIR] [--update-manifest]\n";
            return 2;
        }
    }
    if (assets.empty()) assets = "assets";
    std::vector<fs::path> packs = FindPacks(assets / "Resources");
    if (packs.empty()) {
        err << "velmira lint: no scenario pack (a folder with " << PackManifest::kFileName << ") under "
            << (assets / "Resources").string() << "\n";
        return 1;
    }
    // Runs before the lint, so the checks below see the manifests just written.
    if (update) {
        for (const auto& dir : packs) {
            std::ifstream in(dir / PackManifest::kFileName, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string why;
            auto old = PackManifest::Parse(text.str(), why);
            // The entry and the media pack are carried over from the old manifest. If that doesn't
            // parse, the entry is passed as empty and no media is set here.
            PackManifest m = PackManifest::Describe(dir, old ? old->entry : "");
            if (old) m.media = old->media;
            std::string error;
            if (!engine::AtomicFile::Write(dir / PackManifest::kFileName, m.ToJson(), &error)) {
                err << "velmira lint: " << (dir / PackManifest::kFileName).string() << " not written: " << error << "\n";
                // Stops at the first failed write; packs handled earlier keep their new manifests.
                return 1;
            }
            out << "updated " << (dir / PackManifest::kFileName).string() << "\n";
        }
    }
    Diagnostics problems;
    for (const auto& dir : packs) {
        auto d = LintPack(dir);
        problems.insert(problems.end(), d.begin(), d.end());
    }
    // Optional checks from the caller work on the whole assets folder and count towards the exit
    // code like the packs' own findings.
    if (extra) {
        auto d = extra(assets);
        problems.insert(problems.end(), d.begin(), d.end());
    }
    for (const auto& d : problems) out << d.ToString() << "\n";
    if (problems.empty()) {
        out << "lint: " << packs.size() << (packs.size() == 1 ? " pack" : " packs") << " clean\n";
        return 0;
    }
    out << "lint: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return 1;
}

}  // namespace scenario
