#pragma once
// A scenario pack read from its folder: the manifest checked against every file, the scripts
// parsed into one program, and the pictures and sounds the scripts name found among its files.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/Diagnostic.h"
#include "platform/scenario/PackManifest.h"
#include "platform/scenario/Program.h"

namespace scenario {

enum class ResourceKind { Background, Character, Music, Sound };

class ScenarioPack {
public:
    // Nothing, with `why` set, when the manifest is missing or damaged or a file does not match
    // it. Script errors do not fail the load: the lines are left out and listed in errors().
    static std::optional<ScenarioPack> Load(const std::filesystem::path& dir, std::string& why);

    const std::filesystem::path& dir() const { return dir_; }
    const PackManifest& manifest() const { return manifest_; }
    const Program& program() const { return program_; }
    Program TakeProgram() { return std::move(program_); }
    const Diagnostics& errors() const { return errors_; }

    // The pack file for a picture or sound a script names ("书房" as a background is
    // Bg/书房.png or .jpg), else the media pack's; nothing when neither has one.
    std::optional<std::filesystem::path> FindResource(ResourceKind kind, const std::string& name) const;
    // The names FindResource tries, in order.
    static std::vector<std::string> ResourceCandidates(ResourceKind kind, const std::string& name);

    // The sibling pack named by the manifest's "media", read and checked with this one; the
    // manifest's media name empty when there is none.
    const std::filesystem::path& mediaDir() const { return mediaDir_; }
    const PackManifest& mediaManifest() const { return mediaManifest_; }

private:
    std::filesystem::path dir_;
    PackManifest manifest_;
    std::filesystem::path mediaDir_;
    PackManifest mediaManifest_;
    Program program_;
    Diagnostics errors_;
};

}  // namespace scenario
