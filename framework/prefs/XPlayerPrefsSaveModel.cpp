/*
 * Keeps typed values in six pools and moves them between memory, a framed file and a Base64
 * backup. Save turns the pools into JSON text, wraps it in a SaveFrame, stores the backup and then
 * replaces the file. LoadFromData runs that path backwards and turns to LoadFromBackup when the
 * file's frame fails its checks. BodyReader fills the pools of a fresh model from parser events,
 * and TakePools adopts them only after the whole body has parsed. Setters and removals raise
 * isChanged, without which Save does nothing.
 */
#include "framework/prefs/XPlayerPrefsSaveModel.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "framework/prefs/CRC32.h"
#include "framework/prefs/SaveFrame.h"
#include "framework/prefs/XPrefsText.h"
#include "platform/engine/Debug.h"

namespace com::quennel::lumora {
namespace {

// ---- UTF-8 ---------------------------------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
    // Decodes one code point per round. For C3 A9, extra is 1, cp starts as 3 and becomes (3 << 6)
    // | 0x29 = 0xE9, which is not below min = 0x80, so i moves on by 2.
    std::size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t min;
        // C0 and C1 are left out because they could only begin an overlong form of a one-byte
        // character.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3, min = 0x10000;
        } else {
            return false;
        }
        // Keeps s[i + k] inside the text below; a sequence cut off at the end is invalid.
        if (s.size() - i <= extra) return false;
        // The mask keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two,
        // 0x07 for three.
        char32_t cp = b0 & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // E0 80 80 decodes to 0 and falls below min, ED A0 80 gives the surrogate 0xD800, and F4
        // 90 80 80 gives 0x110000, past the last code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Setters call this before they touch a pool or isChanged, so a rejected text leaves the model
// exactly as it was.
void RequireUtf8(std::string_view text, const char* what) {
    if (!IsValidUtf8(text)) {
        throw std::invalid_argument(std::string("XPlayerPrefs: the ") + what + " is not valid UTF-8");
    }
}

std::string_view TrimByteOrderMarks(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    while (text.starts_with(bom)) text.remove_prefix(bom.size());
    while (text.ends_with(bom)) text.remove_suffix(bom.size());
    // Still a view into the caller's bytes. A mark left after the closing brace would be a parse
    // error.
    return text;
}

// ---- writing -------------------------------------------------------------------------------

template <class Entry, class WriteFields>
void AppendPool(std::string& out, const char* name, const XPlayerPrefsSaveModel::Pool<Entry>& pool,
                WriteFields writeFields) {
    // Appends one member such as "intPool":{"coins":{"Key":"coins","Value":5}}. The writeFields
    // callback adds everything after "Key" to the same string, so it has to begin with a comma.
    XPrefsText::AppendQuoted(out, name);
    out += ":{";
    bool first = true;
    for (const auto& [key, entry] : pool) {
        if (!first) out += ',';
        first = false;
        XPrefsText::AppendQuoted(out, key);
        out += ":{\"Key\":";
        XPrefsText::AppendQuoted(out, entry.Key);
        writeFields(entry);
        out += '}';
    }
    out += '}';
}

// ---- reading -------------------------------------------------------------------------------

float ParseFloatText(const std::string& text) {
    // The exact float nearest to the text, whatever the process locale; denormals and values
    // beyond the range come back as the nearest float, infinity included.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    float value = strtof_l(text.c_str(), &end, cLocale);
    // strtof_l leaves end at the start when it converted nothing, which tells a real 0 from a text
    // without a number.
    if (end == text.c_str()) throw std::runtime_error("not a number: " + text);
    return value;
}

enum class PoolKind { None, Str, Float, Int, Bool, Vector2, Vector3 };
// Where() uses these values as indexes into its list of names, so the two must keep the same
// order.
enum class Field { None, Key, Value, ValueX, ValueY, ValueZ };

// These are the names Serialize writes. A pool renamed on one side only would be skipped as
// unknown on loading, and its values would be lost without an error.
PoolKind PoolByName(std::string_view name) {
    if (name == "strPool") return PoolKind::Str;
    if (name == "floatPool") return PoolKind::Float;
    if (name == "intPool") return PoolKind::Int;
    if (name == "boolPool") return PoolKind::Bool;
    if (name == "vector2Pool") return PoolKind::Vector2;
    if (name == "vector3Pool") return PoolKind::Vector3;
    return PoolKind::None;
}

const char* PoolName(PoolKind kind) {
    switch (kind) {
        case PoolKind::Str: return "strPool";
        case PoolKind::Float: return "floatPool";
        case PoolKind::Int: return "intPool";
        case PoolKind::Bool: return "boolPool";
        case PoolKind::Vector2: return "vector2Pool";
        case PoolKind::Vector3: return "vector3Pool";
        case PoolKind::None: break;
    }
    return "?";
}

// The pool decides which names count: "ValueZ" is a field in vector3Pool but gives None in
// vector2Pool, and key() then skips its value.
Field FieldByName(PoolKind pool, std::string_view name) {
    if (name == "Key") return Field::Key;
    bool vector = pool == PoolKind::Vector2 || pool == PoolKind::Vector3;
    if (!vector && name == "Value") return Field::Value;
    if (vector && name == "ValueX") return Field::ValueX;
    if (vector && name == "ValueY") return Field::ValueY;
    if (pool == PoolKind::Vector3 && name == "ValueZ") return Field::ValueZ;
    return Field::None;
}

// Reads the body straight from the parser's events: members are matched by name in any order,
// unknown members (such as "IsLoaded") are skipped whatever they hold, and floats are converted
// from their own text so they come back bit for bit.
class BodyReader {
public:
    using json = nlohmann::json;

    // Holds references only, so the pools must outlive the reader. Entries land in them during the
    // parse, and after a failure they may be partly filled.
    BodyReader(XPlayerPrefsSaveModel::Pool<UString>& s, XPlayerPrefsSaveModel::Pool<UFloat>& f,
               XPlayerPrefsSaveModel::Pool<UInteger>& i, XPlayerPrefsSaveModel::Pool<UBoolean>& b,
               XPlayerPrefsSaveModel::Pool<UVector2>& v2, XPlayerPrefsSaveModel::Pool<UVector3>& v3)
        : str_(s), float_(f), int_(i), bool_(b), vector2_(v2), vector3_(v3) {}

    bool null() {
        if (Skipping()) return true;
        if (depth_ == 0) Fail("the body is not a JSON object");
        // A null pool, entry or field reads as absent.
        return true;
    }
    bool boolean(bool value) {
        if (Skipping()) return true;
        if (depth_ != 3) return Unexpected("a boolean");
        if (field_ == Field::Value && pool_ == PoolKind::Bool) {
            boolValue_ = value;
            return true;
        }
        return WrongType();
    }
    // The parser reports negative whole numbers here and the others through number_unsigned. The
    // range is tested on the integer itself, and the float is made straight from it, so it is
    // rounded only once.
    bool number_integer(json::number_integer_t value) {
        if (Skipping()) return true;
        if (depth_ != 3) return Unexpected("a number");
        return Number(static_cast<double>(value), value >= std::numeric_limits<std::int32_t>::min() &&
                                                      value <= std::numeric_limits<std::int32_t>::max(),
                      static_cast<float>(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        if (Skipping()) return true;
        if (depth_ != 3) return Unexpected("a number");
        return Number(static_cast<double>(value),
                      value <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int32_t>::max()),
                      static_cast<float>(value));
    }
    bool number_float(json::number_float_t value, const std::string& text) {
        if (Skipping()) return true;
        if (depth_ != 3) return Unexpected("a number");
        // Lets an integer field accept 3.0 or 1e3, while 3.5 is refused by Number.
        bool integral = std::isfinite(value) && std::trunc(value) == value &&
                        value >= std::numeric_limits<std::int32_t>::min() &&
                        value <= std::numeric_limits<std::int32_t>::max();
        bool isFloatField = pool_ == PoolKind::Float || pool_ == PoolKind::Vector2 || pool_ == PoolKind::Vector3;
        // Going from the double to a float could round a second time, so float fields are
        // converted from the text. Other fields don't use the float and get 0.
        return Number(value, integral, isFloatField ? ParseFloatText(text) : 0.0f);
    }
    bool string(std::string& value) {
        if (Skipping()) return true;
        if (depth_ != 3) return Unexpected("a text");
        if (field_ == Field::Key) {
            key_ = std::move(value);
            return true;
        }
        if (field_ == Field::Value && pool_ == PoolKind::Str) {
            strValue_ = std::move(value);
            return true;
        }
        if (IsFloatField()) {
            // JSON has no number for these three, so they are read as quoted texts, and only in
            // float fields. Another text there, even "1.5", is a wrong type.
            if (value == "NaN") return SetFloatField(std::numeric_limits<float>::quiet_NaN());
            if (value == "Infinity") return SetFloatField(std::numeric_limits<float>::infinity());
            if (value == "-Infinity") return SetFloatField(-std::numeric_limits<float>::infinity());
        }
        return WrongType();
    }
    bool binary(json::binary_t&) { return Unexpected("binary data"); }

    // Each accepted object goes one level deeper: the body, then a pool, then an entry. An object
    // inside a known field is an error, while one under an unknown name was already skipped above.
    bool start_object(std::size_t) {
        if (Skipping(true)) return true;
        switch (depth_) {
            case 0: break;
            case 1:
                if (pendingPool_ == PoolKind::None) return Unexpected("an object");
                pool_ = pendingPool_;
                break;
            case 2:
                field_ = Field::None;
                // Set before the fields arrive, so a "Key" member found later overwrites it.
                key_ = entryKey_;  // an entry without "Key" keeps its map key
                strValue_.clear();
                numberValue_ = 0;
                boolValue_ = false;
                x_ = y_ = z_ = 0;
                break;
            default: return WrongType();
        }
        ++depth_;
        return true;
    }
    bool end_object() {
        if (Skipping(false, true)) return true;
        // Uses the level being left: leaving 3 stores the finished entry, leaving 2 ends the pool.
        // The depth must therefore drop afterwards.
        if (depth_ == 3) CommitEntry();
        if (depth_ == 2) pool_ = PoolKind::None;
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        if (Skipping(true)) return true;
        if (depth_ == 0) Fail("the body is not a JSON object");
        return depth_ == 3 ? WrongType() : Unexpected("an array");
    }
    // An array that isn't skipped already threw in start_array, so only the end of a skipped one
    // gets through.
    bool end_array() { return Skipping(false, true) ? true : Unexpected("an array"); }

    // Remembers what the next value belongs to: a pool at depth 1, a map key at depth 2, a field
    // at depth 3. An unknown pool or field sets skipNext_, which the next event uses up.
    bool key(std::string& name) {
        if (Skipping()) return true;
        switch (depth_) {
            case 1:
                pendingPool_ = PoolByName(name);
                if (pendingPool_ == PoolKind::None) skipNext_ = true;
                break;
            case 2: entryKey_ = std::move(name); break;
            case 3:
                field_ = FieldByName(pool_, name);
                if (field_ == Field::None) skipNext_ = true;
                break;
            default: break;
        }
        return true;
    }

    // Throws instead of returning false, so FromJson doesn't have to look at the parser's result.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        Fail("the body does not parse at byte " + std::to_string(position) + ": " + e.what());
    }

private:
    // True while the parser is inside a value that is being skipped; `open`/`close` say whether
    // the event opens or closes a container.
    bool Skipping(bool open = false, bool close = false) {
        // Counts nesting inside a skipped value. For "Other":{"a":[1]} the depth goes 1 at the
        // object, 2 at the array, then back to 1 and 0, and the next event is read normally.
        if (skipDepth_ > 0) {
            if (open) ++skipDepth_;
            if (close) --skipDepth_;
            return true;
        }
        // A skipped scalar ends with this one event; a container has to be followed until it
        // closes.
        if (skipNext_) {
            skipNext_ = false;
            if (open) skipDepth_ = 1;
            return true;
        }
        return false;
    }

    // ValueX, ValueY and ValueZ need no look at the pool, because FieldByName returns them only
    // for vector pools.
    bool IsFloatField() const {
        return (pool_ == PoolKind::Float && field_ == Field::Value) || field_ == Field::ValueX ||
               field_ == Field::ValueY || field_ == Field::ValueZ;
    }

    bool SetFloatField(float value) {
        switch (field_) {
            case Field::Value: floatValue_ = value; break;
            case Field::ValueX: x_ = value; break;
            case Field::ValueY: y_ = value; break;
            case Field::ValueZ: z_ = value; break;
            default: return WrongType();
        }
        return true;
    }

    bool Number(double value, bool fitsInt32, float asFloat) {
        if (IsFloatField()) return SetFloatField(asFloat);
        if (pool_ == PoolKind::Int && field_ == Field::Value) {
            // The test has to come before the cast, since converting an out-of-range double to an
            // integer is undefined. 2147483648 fails here, while every 32-bit integer fits a
            // double exactly.
            if (!fitsInt32) Fail(Where() + " is not a 32-bit integer");
            numberValue_ = static_cast<std::int32_t>(value);
            return true;
        }
        return WrongType();
    }

    // Bodies we wrote list each pool in map order, so the end is the right place nearly always
    // and the insert costs one comparison; a body in another order still lands correctly.
    void CommitEntry() {
        // A repeated map key replaces the earlier entry, so the last one wins. The texts are moved
        // out, which is fine because the next key event and the next entry assign them again.
        switch (pool_) {
            case PoolKind::Str: str_.insert_or_assign(str_.end(), std::move(entryKey_), UString(std::move(key_), std::move(strValue_))); break;
            case PoolKind::Float: float_.insert_or_assign(float_.end(), std::move(entryKey_), UFloat(std::move(key_), floatValue_)); break;
            case PoolKind::Int: int_.insert_or_assign(int_.end(), std::move(entryKey_), UInteger(std::move(key_), numberValue_)); break;
            case PoolKind::Bool: bool_.insert_or_assign(bool_.end(), std::move(entryKey_), UBoolean(std::move(key_), boolValue_)); break;
            case PoolKind::Vector2: vector2_.insert_or_assign(vector2_.end(), std::move(entryKey_), UVector2(std::move(key_), {x_, y_})); break;
            case PoolKind::Vector3: vector3_.insert_or_assign(vector3_.end(), std::move(entryKey_), UVector3(std::move(key_), {x_, y_, z_})); break;
            case PoolKind::None: break;
        }
    }

    std::string Where() const {
        static const char* names[] = {"", "Key", "Value", "ValueX", "ValueY", "ValueZ"};
        return std::string(PoolName(pool_)) + "[\"" + entryKey_ + "\"]." + names[static_cast<int>(field_)];
    }
    // Does not return, since Fail throws; the bool result lets handlers write it as their return
    // value.
    bool WrongType() { Fail(Where() + " has the wrong type"); }
    // Picks the message by depth: outside the object, where a pool belongs, or where an entry
    // belongs.
    bool Unexpected(const char* what) {
        if (depth_ == 0) Fail("the body is not a JSON object");
        if (depth_ == 1) Fail(std::string("the body holds ") + what + " where a pool belongs");
        Fail(std::string(PoolName(pool_)) + " holds " + what + " where an entry belongs");
    }
    [[noreturn]] static void Fail(const std::string& message) {
        throw std::runtime_error("XPlayerPrefs body: " + message);
    }

    XPlayerPrefsSaveModel::Pool<UString>& str_;
    XPlayerPrefsSaveModel::Pool<UFloat>& float_;
    XPlayerPrefsSaveModel::Pool<UInteger>& int_;
    XPlayerPrefsSaveModel::Pool<UBoolean>& bool_;
    XPlayerPrefsSaveModel::Pool<UVector2>& vector2_;
    XPlayerPrefsSaveModel::Pool<UVector3>& vector3_;

    int depth_ = 0;  // 1 in the body object, 2 in a pool, 3 in an entry
    // Open containers inside the value being skipped; 0 when nothing is.
    int skipDepth_ = 0;
    bool skipNext_ = false;
    // The pool named by the last key at depth 1. It becomes pool_ only when an object opens, so a
    // null pool adds nothing.
    PoolKind pendingPool_ = PoolKind::None;
    PoolKind pool_ = PoolKind::None;
    Field field_ = Field::None;
    // The key in the pool's map; key_ below is the entry's own "Key" text, and the two may differ.
    std::string entryKey_;
    std::string key_;
    std::string strValue_;
    std::int32_t numberValue_ = 0;
    float floatValue_ = 0;
    bool boolValue_ = false;
    float x_ = 0, y_ = 0, z_ = 0;
};

// ---- Base64 --------------------------------------------------------------------------------

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 'a' gives 26 and '0' gives 52; anything outside the alphabet, '=' included, gives -1.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// ---- the model ---------------------------------------------------------------------------------

XPlayerPrefsSaveModel::XPlayerPrefsSaveModel() : XPlayerPrefsSaveModel(SaveFileOps::Default()) {}

XPlayerPrefsSaveModel::XPlayerPrefsSaveModel(std::shared_ptr<SaveFileOps> ops) : ops_(std::move(ops)) {
    // A null argument means the default operations, so the other methods use ops_ without a test.
    if (!ops_) ops_ = SaveFileOps::Default();
    FWriteLock();
}

ReaderWriterLockSlim& XPlayerPrefsSaveModel::FWriteLock() {
    static ReaderWriterLockSlim lock;
    return lock;
}

namespace {

// Texts, integers, floats and booleans keep the key text they were first written with.
template <class Entry, class Value>
void SetKeepingKey(XPlayerPrefsSaveModel::Pool<Entry>& pool, const std::string& key, Value value) {
    auto it = pool.find(key);
    if (it != pool.end()) {
        // Built from the stored Key, not from `key`. The two can differ when the pool's ordering
        // treats two spellings as equal, or when a loaded entry carried another "Key".
        it->second = Entry(it->second.Key, std::move(value));
    } else {
        pool.emplace(key, Entry(key, std::move(value)));
    }
}

// Vectors take the key text of the latest write; the map key stays as first added.
template <class Entry, class Value>
void SetTakingKey(XPlayerPrefsSaveModel::Pool<Entry>& pool, const std::string& key, Value value) {
    auto it = pool.find(key);
    if (it != pool.end()) {
        it->second = Entry(key, value);
    } else {
        pool.emplace(key, Entry(key, value));
    }
}

}  // namespace

void XPlayerPrefsSaveModel::SetInt(const std::string& key, std::int32_t value) {
    RequireUtf8(key, "key");
    // Raised after the check, so a refused key doesn't cause a save, but without comparing values.
    // Setting the same value again is noticed later, when Save compares bodies.
    isChanged = true;
    SetKeepingKey(intPool_, key, value);
}

void XPlayerPrefsSaveModel::SetFloat(const std::string& key, float value) {
    RequireUtf8(key, "key");
    isChanged = true;
    SetKeepingKey(floatPool_, key, value);
}

void XPlayerPrefsSaveModel::SetBool(const std::string& key, bool value) {
    RequireUtf8(key, "key");
    isChanged = true;
    SetKeepingKey(boolPool_, key, value);
}

void XPlayerPrefsSaveModel::SetString(const std::string& key, const std::string& value) {
    RequireUtf8(key, "key");
    // Both texts are checked before anything changes, so a bad value cannot leave a half-made
    // entry.
    RequireUtf8(value, "text");
    isChanged = true;
    SetKeepingKey(strPool_, key, value);
}

void XPlayerPrefsSaveModel::SetVector2(const std::string& key, engine::Vector2 value) {
    RequireUtf8(key, "key");
    isChanged = true;
    SetTakingKey(vector2Pool_, key, value);
}

void XPlayerPrefsSaveModel::SetVector3(const std::string& key, engine::Vector3 value) {
    RequireUtf8(key, "key");
    isChanged = true;
    SetTakingKey(vector3Pool_, key, value);
}

// Looks only in its own pool: a key stored as a float or a text yields the default here, with no
// conversion. The other getters work the same way.
std::int32_t XPlayerPrefsSaveModel::GetInt(const std::string& key, std::int32_t defaultValue) const {
    auto it = intPool_.find(key);
    return it != intPool_.end() ? it->second.Value : defaultValue;
}

float XPlayerPrefsSaveModel::GetFloat(const std::string& key, float defaultValue) const {
    auto it = floatPool_.find(key);
    return it != floatPool_.end() ? it->second.Value : defaultValue;
}

bool XPlayerPrefsSaveModel::GetBool(const std::string& key, bool defaultValue) const {
    auto it = boolPool_.find(key);
    return it != boolPool_.end() ? it->second.Value : defaultValue;
}

std::string XPlayerPrefsSaveModel::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = strPool_.find(key);
    return it != strPool_.end() ? it->second.Value : defaultValue;
}

engine::Vector2 XPlayerPrefsSaveModel::GetVector2(const std::string& key, engine::Vector2 defaultValue) const {
    auto it = vector2Pool_.find(key);
    return it != vector2Pool_.end() ? it->second.ToVector2() : defaultValue;
}

engine::Vector3 XPlayerPrefsSaveModel::GetVector3(const std::string& key, engine::Vector3 defaultValue) const {
    auto it = vector3Pool_.find(key);
    return it != vector3Pool_.end() ? it->second.ToVector3() : defaultValue;
}

// The pools are independent, so one key can exist under several types at once; a hit in one of
// them is enough.
bool XPlayerPrefsSaveModel::HasKey(const std::string& key) const {
    return boolPool_.contains(key) || strPool_.contains(key) || intPool_.contains(key) ||
           floatPool_.contains(key) || vector2Pool_.contains(key) || vector3Pool_.contains(key);
}

// Clears the key from all six pools, whatever its type. The change flag is raised even when the
// key was nowhere, and Save then finds an equal body if it has written one before.
void XPlayerPrefsSaveModel::RemoveKey(const std::string& key) {
    boolPool_.erase(key);
    strPool_.erase(key);
    intPool_.erase(key);
    floatPool_.erase(key);
    vector2Pool_.erase(key);
    vector3Pool_.erase(key);
    isChanged = true;
}

void XPlayerPrefsSaveModel::DeleteAll() {
    boolPool_.clear();
    strPool_.clear();
    intPool_.clear();
    floatPool_.clear();
    vector2Pool_.clear();
    vector3Pool_.clear();
    isChanged = true;
}

std::size_t XPlayerPrefsSaveModel::EntryCount() const {
    return strPool_.size() + floatPool_.size() + intPool_.size() + boolPool_.size() +
           vector2Pool_.size() + vector3Pool_.size();
}

// Writes the pools in a fixed order, and each in its map's order, so equal content gives equal
// text. Save relies on this when it compares the new body with the last one written.
std::string XPlayerPrefsSaveModel::Serialize() const {
    std::string out;
    // Only an estimate to avoid repeated growth; long keys or texts simply make the string grow.
    out.reserve(160 + 48 * EntryCount());
    out += '{';
    AppendPool(out, "strPool", strPool_, [&](const UString& e) {
        out += ",\"Value\":";
        XPrefsText::AppendQuoted(out, e.Value);
    });
    out += ',';
    AppendPool(out, "floatPool", floatPool_, [&](const UFloat& e) {
        out += ",\"Value\":";
        XPrefsText::AppendFloat(out, e.Value);
    });
    out += ',';
    AppendPool(out, "intPool", intPool_, [&](const UInteger& e) {
        out += ",\"Value\":";
        out += std::to_string(e.Value);
    });
    out += ',';
    AppendPool(out, "boolPool", boolPool_, [&](const UBoolean& e) {
        out += ",\"Value\":";
        out += e.Value ? "true" : "false";
    });
    out += ',';
    AppendPool(out, "vector2Pool", vector2Pool_, [&](const UVector2& e) {
        out += ",\"ValueX\":";
        XPrefsText::AppendFloat(out, e.ValueX);
        out += ",\"ValueY\":";
        XPrefsText::AppendFloat(out, e.ValueY);
    });
    out += ',';
    AppendPool(out, "vector3Pool", vector3Pool_, [&](const UVector3& e) {
        out += ",\"ValueX\":";
        XPrefsText::AppendFloat(out, e.ValueX);
        out += ",\"ValueY\":";
        XPrefsText::AppendFloat(out, e.ValueY);
        out += ",\"ValueZ\":";
        XPrefsText::AppendFloat(out, e.ValueZ);
    });
    // Written for the format's sake: BodyReader knows no such member and skips it, so the flag
    // isn't restored by a load.
    out += ",\"IsLoaded\":";
    out += isLoaded ? "true" : "false";
    out += '}';
    return out;
}

// Parses into a model of its own. When BodyReader throws halfway, the partly filled pools go away
// with it and the caller's values stay.
XPlayerPrefsSaveModel XPlayerPrefsSaveModel::FromJson(std::string_view body) {
    XPlayerPrefsSaveModel model;
    std::string_view text = TrimByteOrderMarks(body);
    BodyReader reader(model.strPool_, model.floatPool_, model.intPool_, model.boolPool_,
                      model.vector2Pool_, model.vector3Pool_);
    // The result can be ignored because the reader throws on every error. Text after the closing
    // brace is also a parse error.
    nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    return model;
}

// Replaces all six pools, so earlier values are not merged in. isChanged, source_ and the save
// state stay as they are.
void XPlayerPrefsSaveModel::TakePools(XPlayerPrefsSaveModel&& loaded) {
    strPool_ = std::move(loaded.strPool_);
    floatPool_ = std::move(loaded.floatPool_);
    intPool_ = std::move(loaded.intPool_);
    boolPool_ = std::move(loaded.boolPool_);
    vector2Pool_ = std::move(loaded.vector2Pool_);
    vector3Pool_ = std::move(loaded.vector3Pool_);
}

namespace {

// Borrows the bytes, so the vector must outlive the view; both callers keep the frame alive
// through the parse.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// The backup is asked only when the file was read and its frame failed a check. A read error or a
// body that doesn't parse is logged below instead, and the pools stay as they were.
void XPlayerPrefsSaveModel::LoadFromData(const std::filesystem::path& path, const std::string& fileName) {
    isChanged = true;  // the first save after a load writes
    source_ = Source::None;
    try {
        // No directory means nothing was ever saved; never fall back to the working directory.
        if (path.empty()) return;
        std::filesystem::path file = path / fileName;
        // No file is the normal first run: nothing is logged, and the backup isn't looked at.
        if (!ops_->Exists(file)) return;
        std::vector<std::uint8_t> bytes = ops_->ReadAll(file);
        SaveFrame frame = SaveFrame::Parse(bytes);
        if (frame.check == SaveFrame::Check::Ok) {
            // source_ is set after this line, so it names the file only when the body was really
            // taken over.
            TakePools(FromJson(AsText(frame.body)));
            source_ = Source::File;
            return;
        }
        if (frame.check == SaveFrame::Check::NegativeLength) {
            engine::Debug::LogError("XPlayerPrefs: " + file.string() + " has a negative body length (" +
                                    std::to_string(frame.length) + ")");
        }
        // A damaged header is no reason to give up values that the backup still holds.
        isLoaded = true;
        LoadFromBackup(path, fileName);
    } catch (const std::exception& e) {
        isLoaded = true;
        engine::Debug::LogError(e.what());
    }
}

void XPlayerPrefsSaveModel::LoadFromBackup(const std::filesystem::path& /*path*/, const std::string& fileName) {
    isChanged = true;
    try {
        // Has to be the same key that Save builds from saveName, or the backup would not be found.
        std::string text = ops_->ReadBackup(fileName + BK_SUFFIX, BackupPlaceholder);
        if (text.empty()) return;
        std::vector<std::uint8_t> bytes = DecodeBase64(text);
        if (bytes.size() < SaveFrame::HeaderSize) {
            isLoaded = true;
            return;
        }
        SaveFrame frame = SaveFrame::Parse(bytes);
        if (!frame.ok()) {
            isLoaded = true;
            return;
        }
        // Reached only by a backup that passed the same tag, length and CRC checks as the file.
        TakePools(FromJson(AsText(frame.body)));
        source_ = Source::Backup;
    } catch (const std::exception&) {
        // A backup that is not Base64 or whose body does not parse is treated as no backup: the
        // file's failure is what the log reports, and the pools stay as they were.
    }
}

void XPlayerPrefsSaveModel::Save(const std::filesystem::path& path, const std::string& fileName,
                                 const std::function<void()>& onComplete) {
    // Returns without calling onComplete when there is nothing to save or a save is already under
    // way, for example when an operation called below comes back here.
    if (!isChanged || inFSWrite) return;
    // Cleared up front; the catch block raises it again, so a failed save stays due.
    isChanged = false;
    savePath = path;
    saveName = fileName;
    inFSWrite = true;
    const std::int32_t previousCrc = lastCrc;
    try {
        std::string body = Serialize();
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        std::int32_t crc = CRC32::GetCrc32(bytes);
        // Setting 5, saving, then setting 6 and 5 again gives the same body: nothing is written,
        // yet onComplete still runs. The full text is compared because different bodies can share
        // a CRC.
        if (!lastWrittenBody_ || *lastWrittenBody_ != body) {
            lastCrc = crc;
            chunkdata.clear();
            chunkdata = SaveFrame::Build(bytes);
            // Thrown before the backup is touched; without this, savePath / saveName would be a
            // path relative to the working directory.
            if (savePath.empty()) throw std::runtime_error("XPlayerPrefs: there is no directory to save " + saveName + " in");
            ops_->CreateDirectories(savePath);
            // Backup first and flushed: a crash while the file is replaced leaves the same frame there.
            ops_->StoreBackup(saveName + BK_SUFFIX, EncodeBase64(chunkdata));
            // Stops before the file is replaced, so the old file remains whenever the backup
            // didn't get through.
            if (!ops_->FlushBackup()) {
                throw std::runtime_error("XPlayerPrefs: the backup of " + saveName + " could not be written");
            }
            ops_->ReplaceFile(savePath / saveName, chunkdata);
            // Remembered only after both copies are written, so a retry after a failure writes
            // again. The move comes last because `bytes` points into body.
            lastWrittenBody_ = std::move(body);
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
        isChanged = true;
        inFSWrite = false;
        // Nothing new reached the disk: forget this CRC so the retry cannot take it for written.
        lastCrc = previousCrc;
        return;
    }
    inFSWrite = false;
    // Runs after inFSWrite is cleared and outside the try block, so the callback may save again,
    // and an exception from it reaches the caller without marking the save as failed.
    if (onComplete) onComplete();
}

std::string XPlayerPrefsSaveModel::EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters for every started group of three: 3 bytes give 4 and 4 bytes give 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 4D 61 6E make n = 0x4D616E, which splits into 19, 22, 5 and 46 and gives
        // "TWFu".
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One or two bytes are left over. 4D alone gives 19 and 16, so "TQ=="; 4D 61 gives "TWE=".
    if (rest > 0) {
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Takes six bits per character and gives three bytes for each full group. White space is ignored,
// an empty text gives no bytes, and anything malformed throws, which LoadFromBackup treats as no
// backup.
std::vector<std::uint8_t> XPlayerPrefsSaveModel::DecodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int pending = 0;  // significant characters in the current quadruple
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding needs two or three characters before it. After a finished group pending is 0
            // again, so a surplus '=' ends here as well.
            if (pending < 2 || ++padding > 2) throw std::invalid_argument("Base64: misplaced padding");
            if (pending + padding == 4) {
                if (pending == 2) {
                    // "TQ==" leaves 19 * 64 + 16 = 1232 in the buffer, and 1232 >> 4 is 77, or 4D.
                    // The four low bits are dropped unchecked.
                    out.push_back(static_cast<std::uint8_t>(buffer >> 4));
                } else {
                    // Three characters hold 18 bits, two bytes and two spare bits. "TWE=" leaves
                    // 79236, where >> 10 gives 4D and the low byte of >> 2 gives 61.
                    out.push_back(static_cast<std::uint8_t>(buffer >> 10));
                    out.push_back(static_cast<std::uint8_t>(buffer >> 2));
                }
                pending = 0;
                buffer = 0;
            }
            continue;
        }
        int value = Base64Value(c);
        // padding is not reset after a group, so nothing but white space may follow a padded one.
        if (value < 0 || padding > 0) throw std::invalid_argument("Base64: not a Base64 character");
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        if (++pending == 4) {
            out.push_back(static_cast<std::uint8_t>(buffer >> 16));
            out.push_back(static_cast<std::uint8_t>(buffer >> 8));
            out.push_back(static_cast<std::uint8_t>(buffer));
            pending = 0;
            buffer = 0;
        }
    }
    // Padding is required: "TQ" and "TQ=" both end here with pending at 2.
    if (pending != 0) throw std::invalid_argument("Base64: the text ends inside a group");
    return out;
}

}  // namespace com::quennel::lumora
