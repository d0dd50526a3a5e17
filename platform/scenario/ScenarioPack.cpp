/*
 * Turns a pack folder into a checked manifest, a parsed program and a lookup for media files. Load
 * goes from the manifest to the media pack and then the scripts, and gives up at the first file
 * that is missing or does not match. Mistakes inside a script are only collected in errors_.
 * FindResource later consults the two manifests, not the disk.
 */
#include "platform/scenario/ScenarioPack.h"

#include <fstream>
#include <sstream>

#include "platform/scenario/Parser.h"

namespace scenario {
namespace {

// An empty file gives an empty string, while one that cannot be opened gives nothing.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::vector<std::string> ScenarioPack::ResourceCandidates(ResourceKind kind, const std::string& name) {
    switch (kind) {
        case ResourceKind::Background: return {"Bg/" + name + ".png", "Bg/" + name + ".jpg", "Bg/" + name + ".jpeg"};
        case ResourceKind::Character:
            return {"Character/" + name + ".png", "Character/" + name + ".jpg", "Character/" + name + ".jpeg"};
        case ResourceKind::Music: return {"Bgm/" + name + ".ogg", "Bgm/" + name + ".wav", "Bgm/" + name + ".mp3"};
        case ResourceKind::Sound: return {"Se/" + name + ".ogg", "Se/" + name + ".wav", "Se/" + name + ".mp3"};
    }
    return {};
}

// Every extension is tried in the pack itself before the media pack, so its own "Bg/a.jpg" wins
// over the media pack's "Bg/a.png".
std::optional<std::filesystem::path> ScenarioPack::FindResource(ResourceKind kind, const std::string& name) const {
    for (const auto& candidate : ResourceCandidates(kind, name)) {
        if (manifest_.Find(candidate)) return dir_ / candidate;
    }
    if (mediaDir_.empty()) return std::nullopt;
    for (const auto& candidate : ResourceCandidates(kind, name)) {
        if (mediaManifest_.Find(candidate)) return mediaDir_ / candidate;
    }
    return std::nullopt;
}

std::optional<ScenarioPack> ScenarioPack::Load(const std::filesystem::path& dir, std::string& why) {
    auto text = ReadFile(dir / PackManifest::kFileName);
    if (!text) {
        why = "no " + std::string(PackManifest::kFileName) + " in " + dir.string();
        return std::nullopt;
    }
    auto manifest = PackManifest::Parse(*text, why);
    if (!manifest) return std::nullopt;
    if (!manifest->Verify(dir, why)) return std::nullopt;

    ScenarioPack pack;
    pack.dir_ = dir;
    pack.manifest_ = std::move(*manifest);
    if (!pack.manifest_.media.empty()) {
        // The media pack lies beside this one: for "packs/Scenario" and the media name "Media" it
        // is "packs/Media". A media name in that pack's own manifest is not followed.
        pack.mediaDir_ = dir.parent_path() / pack.manifest_.media;
        auto mediaText = ReadFile(pack.mediaDir_ / PackManifest::kFileName);
        if (!mediaText) {
            why = "no media pack " + pack.mediaDir_.string() + " for " + dir.string();
            return std::nullopt;
        }
        auto media = PackManifest::Parse(*mediaText, why);
        if (!media || !media->Verify(pack.mediaDir_, why)) {
            why = "media pack " + pack.mediaDir_.string() + ": " + why;
            return std::nullopt;
        }
        pack.mediaManifest_ = std::move(*media);
    }
    // All scripts go into one program and share one error list, so a bad line in one does not keep
    // the others out.
    for (const auto& name : pack.manifest_.Scripts()) {
        auto source = ReadFile(dir / name);
        if (!source) {
            why = name + " cannot be read";
            return std::nullopt;
        }
        auto parsed = Parser::Parse(name, *source);
        pack.errors_.insert(pack.errors_.end(), parsed.errors.begin(), parsed.errors.end());
        pack.program_.Add(std::move(parsed.script), pack.errors_);
    }
    pack.program_.SetEntry(pack.manifest_.entry);
    return pack;
}

}  // namespace scenario
