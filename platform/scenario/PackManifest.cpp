/*
 * Turns the text of a pack's manifest into a checked list of files and back, builds such a list
 * from a folder, and compares a folder with one. Parse and Describe both fill the list through
 * Add, which keeps the vector and the name index in step; Find reads through that index. Parse
 * returns a manifest only when all its checks pass, and otherwise sets `why`. Describe applies
 * none of those checks, so its result may still be one that Parse refuses.
 */
#include "platform/scenario/PackManifest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/scenario/FileDigests.h"

namespace scenario {

// Walks the name part by part and refuses an empty part, "." and "..": "bg/sky.png" passes as "bg"
// and "sky.png", while "bg/" leaves an empty last part and fails. A backslash is refused because
// Windows takes it as a separator, and a NUL because C file calls would end the name there.
bool IsSafePackName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::optional<PackManifest> PackManifest::Parse(const std::string& text, std::string& why) {
    if (text.size() > kMaxManifestBytes) {
        why = "manifest larger than " + std::to_string(kMaxManifestBytes) + " bytes";
        return std::nullopt;
    }
    // The JSON library throws on bad syntax, on a missing key read with at() and on a value of the
    // wrong type; the catch below turns these into `why`.
    try {
        auto j = nlohmann::json::parse(text);
        // Compared as JSON values: a huge or fractional number is simply not our format, never
        // squeezed into an int first.
        auto format = j.find("format");
        if (format == j.end() || !format->is_number_integer() || *format != kFormat) {
            why = "manifest format is not " + std::to_string(kFormat);
            return std::nullopt;
        }
        PackManifest m;
        m.entry = j.value("entry", "");
        m.media = j.value("media", "");
        if (!m.media.empty() && (!IsSafePackName(m.media) || m.media.find('/') != std::string::npos)) {
            why = "manifest media \"" + m.media + "\" is not the name of a sibling pack";
            return std::nullopt;
        }
        std::uint64_t total = 0;
        for (const auto& f : j.at("files")) {
            const auto& size = f.at("size");
            // A negative size has to be caught before the read as uint64_t, where -1 would become
            // a huge number. A fraction such as 1.5 already fails the integer test.
            if (!size.is_number_integer() || (!size.is_number_unsigned() && size.get<std::int64_t>() < 0)) {
                why = "manifest has a bad size for " + f.value("name", std::string("a file"));
                return std::nullopt;
            }
            PackFile p{f.at("name").get<std::string>(), size.get<std::uint64_t>(), f.at("sha256").get<std::string>()};
            if (!IsSafePackName(p.name) || p.name == kFileName) {
                why = "manifest names a file outside the pack: \"" + p.name + "\"";
                return std::nullopt;
            }
            if (m.Find(p.name)) {
                why = "manifest lists " + p.name + " twice";
                return std::nullopt;
            }
            if (p.sha256.size() != 64 || p.sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
                why = "manifest has a bad SHA-256 for " + p.name;
                return std::nullopt;
            }
            // Capping each size before it is added keeps the sum from wrapping: total is at most
            // 512 MiB here and grows by at most 64 MiB. Eight files of 64 MiB just fit; one more
            // byte is refused.
            if (p.size > kMaxFileBytes) {
                why = p.name + " is larger than a pack file may be";
                return std::nullopt;
            }
            total += p.size;
            if (total > kMaxPackBytes) {
                why = "the pack is larger than a pack may be";
                return std::nullopt;
            }
            m.Add(std::move(p));
        }
        if (m.Scripts().empty()) {
            why = "manifest lists no script";
            return std::nullopt;
        }
        // front() relies on the check above that there is a script.
        if (m.entry.empty()) m.entry = m.Scripts().front();
        if (!m.Find(m.entry)) {
            why = "manifest entry " + m.entry + " is not among its files";
            return std::nullopt;
        }
        return m;
    } catch (const std::exception& e) {
        why = std::string("manifest does not read: ") + e.what();
        return std::nullopt;
    }
}

std::string PackManifest::ToJson() const {
    // ordered_json keeps the keys as inserted; plain json would sort them and change the bytes.
    nlohmann::ordered_json files_json = nlohmann::ordered_json::array();
    for (const auto& f : files_) {
        files_json.push_back({{"name", f.name}, {"size", f.size}, {"sha256", f.sha256}});
    }
    nlohmann::ordered_json j = {{"format", kFormat}, {"entry", entry}};
    if (!media.empty()) j["media"] = media;
    j["files"] = files_json;
    return j.dump(2) + "\n";
}

bool PackManifest::Add(PackFile file) {
    // The index entry goes in first, with the place the file is about to take, so a duplicate is
    // refused before files_ changes.
    if (!index_.emplace(file.name, files_.size()).second) return false;
    files_.push_back(std::move(file));
    return true;
}

// The pointer leads into files_, so the next Add may leave it dangling.
const PackFile* PackManifest::Find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &files_[it->second];
}

std::vector<std::string> PackManifest::Scripts() const {
    std::vector<std::string> out;
    for (const auto& f : files_) {
        if (f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".txt") == 0) out.push_back(f.name);
    }
    return out;
}

PackManifest PackManifest::Describe(const std::filesystem::path& dir, const std::string& entry) {
    namespace fs = std::filesystem;
    PackManifest m;
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = fs::relative(it->path(), dir).generic_string();
        if (name == kFileName) continue;
        names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the same files give the same manifest and the
    // same default entry.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        auto digest = FileDigests::Of(dir / name);
        // A file without a digest is listed with size 0 and an empty SHA-256, which Parse refuses.
        m.Add({name, digest ? digest->size : 0, digest ? digest->sha256 : ""});
    }
    auto scripts = m.Scripts();
    m.entry = !entry.empty() ? entry : (scripts.empty() ? "" : scripts.front());
    return m;
}

bool PackManifest::Verify(const std::filesystem::path& dir, std::string& why) const {
    for (const auto& f : files_) {
        FileDigests::Error error = FileDigests::Error::None;
        // A digest that could not be taken for a reason other than Missing ends in the SHA-256
        // message below.
        auto digest = FileDigests::Of(dir / f.name, f.size, &error);
        if (!digest && error == FileDigests::Error::Missing) {
            why = f.name + " is missing";
            return false;
        }
        if (digest && digest->size != f.size) {
            why = f.name + " has " + std::to_string(digest->size) + " bytes, the manifest says " +
                  std::to_string(f.size);
            return false;
        }
        if (!digest || digest->sha256 != f.sha256) {
            why = f.name + " does not match its SHA-256 in the manifest";
            return false;
        }
    }
    return true;
}

}  // namespace scenario
