#pragma once
// The content of the checksummed store and the codec of its file: six pools of typed entries
// (keys compared ignoring letter case), written as a JSON body inside a CRC-checked frame, with a
// Base64 copy of the frame kept in the player preferences as the backup that a damaged file
// falls back to. Driven by XPlayerPrefs on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/prefs/OrdinalIgnoreCaseLess.h"
#include "framework/prefs/ReaderWriterLockSlim.h"
#include "framework/prefs/SaveFileOps.h"
#include "framework/prefs/UBoolean.h"
#include "framework/prefs/UFloat.h"
#include "framework/prefs/UInteger.h"
#include "framework/prefs/UString.h"
#include "framework/prefs/UVector2.h"
#include "framework/prefs/UVector3.h"
#include "platform/engine/Transform.h"

namespace com::quennel::lumora {

class XPlayerPrefsSaveModel {
public:
    template <class Entry>
    using Pool = std::map<std::string, Entry, OrdinalIgnoreCaseLess>;

    static constexpr char BK_SUFFIX[] = "_bkdata";
    // What the backup reads as when its key is absent: too short to be a frame.
    static constexpr char BackupPlaceholder[] = "JTdCJTdE";

    // Where the pools of the last load came from; None when no load replaced them.
    enum class Source { None, File, Backup };

    XPlayerPrefsSaveModel();
    explicit XPlayerPrefsSaveModel(std::shared_ptr<SaveFileOps> ops);

    // Keys and texts must be valid UTF-8 (the body is UTF-8 JSON): std::invalid_argument
    // otherwise, and the model is left as it was.
    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);
    void SetString(const std::string& key, const std::string& value);
    void SetVector2(const std::string& key, engine::Vector2 value);
    void SetVector3(const std::string& key, engine::Vector3 value);

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    engine::Vector2 GetVector2(const std::string& key, engine::Vector2 defaultValue) const;
    engine::Vector3 GetVector3(const std::string& key, engine::Vector3 defaultValue) const;

    bool HasKey(const std::string& key) const;
    void RemoveKey(const std::string& key);
    void DeleteAll();

    // Reads `path`/`fileName`; a damaged file falls back to the backup. Never throws: failures
    // are logged and leave the pools as they were.
    void LoadFromData(const std::filesystem::path& path, const std::string& fileName);
    // Writes the backup (flushed), then the file (durably), when something changed since the
    // last save. `onComplete` runs when the frame was written or found already written; a
    // failed save is logged and stays pending for the next one.
    void Save(const std::filesystem::path& path, const std::string& fileName,
              const std::function<void()>& onComplete);

    bool IsLoaded() const { return isLoaded; }
    bool IsChanged() const { return isChanged; }
    bool IsSaving() const { return inFSWrite; }
    Source LoadSource() const { return source_; }
    std::int32_t LastCrc() const { return lastCrc; }
    const std::vector<std::uint8_t>& ChunkData() const { return chunkdata; }

    // The body: the pools and "IsLoaded" as one JSON object without indentation.
    std::string Serialize() const;
    // A model holding the pools of `body` (byte-order marks at either end are ignored); throws
    // std::runtime_error when the text does not parse or a member has the wrong type.
    static XPlayerPrefsSaveModel FromJson(std::string_view body);

    const Pool<UString>& strPool() const { return strPool_; }
    const Pool<UFloat>& floatPool() const { return floatPool_; }
    const Pool<UInteger>& intPool() const { return intPool_; }
    const Pool<UBoolean>& boolPool() const { return boolPool_; }
    const Pool<UVector2>& vector2Pool() const { return vector2Pool_; }
    const Pool<UVector3>& vector3Pool() const { return vector3Pool_; }
    std::size_t EntryCount() const;

    // Class-wide; kept for callers that coordinate access to the store themselves.
    static ReaderWriterLockSlim& FWriteLock();

    // Standard Base64, padded, no line breaks. Decoding skips white space and throws
    // std::invalid_argument on anything else that is not Base64.
    static std::string EncodeBase64(std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> DecodeBase64(std::string_view text);

private:
    void LoadFromBackup(const std::filesystem::path& path, const std::string& fileName);
    void TakePools(XPlayerPrefsSaveModel&& loaded);

    std::shared_ptr<SaveFileOps> ops_;
    bool isLoaded = false;
    bool isChanged = false;
    Pool<UString> strPool_;
    Pool<UFloat> floatPool_;
    Pool<UInteger> intPool_;
    Pool<UBoolean> boolPool_;
    Pool<UVector2> vector2Pool_;
    Pool<UVector3> vector3Pool_;
    std::filesystem::path savePath;
    std::string saveName;
    std::int32_t lastCrc = -255;
    // The body that is on disk, compared byte for byte: a CRC alone can match a different body
    // (and the start value -255 is itself a possible CRC), which would skip a needed write.
    std::optional<std::string> lastWrittenBody_;
    bool inFSWrite = false;
    std::vector<std::uint8_t> chunkdata;
    Source source_ = Source::None;
};

}  // namespace com::quennel::lumora
