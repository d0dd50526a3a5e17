/*
 * Tests how the preference model keeps typed values in memory and stores them as a framed JSON
 * file plus a Base64 backup in the engine's player preferences. Many tests set values, save
 * through SaveNow, load a second model with LoadFresh and compare, so that a value counts only
 * once it has gone through disk. Others plant damaged files or backups, or hand the model a
 * SaveFileOps subclass that fails, counts or records steps. Two late tests build bodies with a
 * chosen CRC to show that equal CRCs do not stop a write.
 */
#include "framework/prefs/XPlayerPrefsSaveModel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "framework/prefs/CRC32.h"
#include "framework/prefs/SaveFrame.h"
#include "platform/engine/Debug.h"
#include "tests/framework/prefs/PrefsTestSupport.h"

namespace com::quennel::lumora {
namespace {

using testing_support::FaultyOps;
using testing_support::ReadFile;
using testing_support::ScratchDataDir;
using testing_support::WriteFile;

constexpr char kName[] = "xplayerprefs.sav";
// The file name with "_bkdata" appended. The tests read and plant the backup under this key, so it
// must match the one the model derives from kName.
constexpr char kBackupKey[] = "xplayerprefs.sav_bkdata";
// Compared byte for byte with saved bodies, so the pool order, the lack of spaces and the closing
// IsLoaded member are all part of the expectation.
constexpr char kEmptyBody[] =
    R"({"strPool":{},"floatPool":{},"intPool":{},"boolPool":{},"vector2Pool":{},"vector3Pool":{},"IsLoaded":false})";

// Needs a file of at least HeaderSize bytes; with fewer, the start would lie past the end.
std::string BodyOf(const std::vector<std::uint8_t>& file) {
    return {file.begin() + static_cast<long>(SaveFrame::HeaderSize), file.end()};
}

// Gives any text a correct length and CRC, so a body that is not valid JSON still passes the frame
// checks and reaches the reader.
std::vector<std::uint8_t> FrameOf(std::string_view body) {
    return SaveFrame::Build({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
}

class XPlayerPrefsSaveModelTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir.files() / kName; }

    // Saves `model` and says whether the completion ran.
    static bool SaveNow(XPlayerPrefsSaveModel& model, const std::filesystem::path& where) {
        // The completion writes to a local by reference, so the answer is right only because Save
        // runs it before returning. False means that the save was refused, failed or had nothing
        // to do.
        bool completed = false;
        model.Save(where, kName, [&] { completed = true; });
        return completed;
    }
    bool SaveNow(XPlayerPrefsSaveModel& model) const { return SaveNow(model, dir.files()); }

    // What a later run finds: player preferences from disk, a fresh model loaded from the file.
    XPlayerPrefsSaveModel LoadFresh() const {
        dir.ReloadPlayerPrefs();
        XPlayerPrefsSaveModel model;
        model.LoadFromData(dir.files(), kName);
        return model;
    }

    ScratchDataDir dir;
    engine::LogCapture log;
};

TEST_F(XPlayerPrefsSaveModelTest, SavedFrameHasTheLayoutAndReadsBack) {
    XPlayerPrefsSaveModel model;
    model.SetInt("APPSTART_TIMES", 4);
    ASSERT_TRUE(SaveNow(model));

    auto file = ReadFile(File());
    ASSERT_GE(file.size(), SaveFrame::HeaderSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "SAVEDATA");
    auto frame = SaveFrame::Parse(file);
    ASSERT_TRUE(frame.ok());
    // The stored length and the CRC cover the body alone, not the 16 header bytes.
    EXPECT_EQ(static_cast<std::size_t>(frame.length), file.size() - 16);
    EXPECT_EQ(frame.storedCrc, CRC32::GetCrc32(std::span(file).subspan(16)));
    EXPECT_EQ(model.LastCrc(), frame.storedCrc);
    EXPECT_EQ(model.ChunkData(), file);

    // The backup is the same frame in Base64.
    EXPECT_EQ(engine::PlayerPrefs::GetString(kBackupKey), XPlayerPrefsSaveModel::EncodeBase64(file));

    auto loaded = LoadFresh();
    EXPECT_EQ(loaded.GetInt("APPSTART_TIMES", 0), 4);
    EXPECT_EQ(loaded.LoadSource(), XPlayerPrefsSaveModel::Source::File);
    // IsLoaded stays false after a clean load. Elsewhere in these tests it is true after a
    // damaged, unreadable or unparsable file, so it must not be read as a sign of success.
    EXPECT_FALSE(loaded.IsLoaded());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(XPlayerPrefsSaveModelTest, EveryTypeReadsBackExactly) {
    // Values that a careless text conversion loses: 1/3 needs nine significant digits, -0.0f has
    // only its sign to lose, 16777216 is 2^24, where floats stop holding every integer, and
    // infinities and NaN have no JSON number form.
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            16777216.0f,
                            1e-7f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::string texts[] = {"", "玩家", "quote \" backslash \\ slash /", "tab\tnew\nline\r",
                                 std::string("nul\0byte", 8), "\x01\x1f\x7f", "\xF0\x9F\x8E\xAE"};
    XPlayerPrefsSaveModel model;
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        model.SetFloat("f" + std::to_string(i), floats[i]);
        // The three components differ, so swapped members would show. The z index wraps around:
        // the last entry, index 11, takes floats[0].
        model.SetVector3("v" + std::to_string(i), {floats[i], -floats[i], floats[(i + 1) % std::size(floats)]});
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) model.SetString("s" + std::to_string(i), texts[i]);
    model.SetString("键 \"quoted\"", "key with quotes");
    model.SetInt("min", std::numeric_limits<std::int32_t>::min());
    model.SetInt("max", std::numeric_limits<std::int32_t>::max());
    model.SetBool("yes", true);
    model.SetBool("no", false);
    model.SetVector2("v2", {1.5f, -2.25f});
    model.SetVector3("xyz", {1, 2, 3});
    ASSERT_TRUE(SaveNow(model));

    auto loaded = LoadFresh();
    // Floats are compared by bit pattern because -0.0f == 0.0f holds, and a lost sign would pass
    // an ordinary comparison. NaN equals nothing, not even itself, and needs its own branch below.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        std::string n = std::to_string(i);
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(loaded.GetFloat("f" + n, 0))) << n;
        } else {
            EXPECT_EQ(bits(loaded.GetFloat("f" + n, 0)), bits(floats[i])) << n;
            EXPECT_EQ(bits(loaded.GetVector3("v" + n, {}).y), bits(-floats[i])) << n;
        }
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // The default "?" differs from every stored text, so the empty string at index 0 cannot be
        // mistaken for a missing key.
        EXPECT_EQ(loaded.GetString("s" + std::to_string(i), "?"), texts[i]) << i;
    }
    // Saved with "quoted" in lower case and read in upper case: the lookup still ignores case
    // after the key has been escaped and read back.
    EXPECT_EQ(loaded.GetString("键 \"QUOTED\"", ""), "key with quotes");
    EXPECT_EQ(loaded.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(loaded.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(loaded.GetBool("yes", false));
    EXPECT_FALSE(loaded.GetBool("no", true));
    EXPECT_EQ(loaded.GetVector2("v2", {}), (engine::Vector2{1.5f, -2.25f}));
    EXPECT_EQ(loaded.GetVector3("xyz", {}), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(loaded.vector3Pool().at("xyz").ToVector2(), (engine::Vector2{1, 2}));
    // A second save of what was loaded is byte for byte the same body.
    EXPECT_EQ(loaded.Serialize(), model.Serialize());
}

TEST_F(XPlayerPrefsSaveModelTest, KeysIgnoreLetterCase) {
    XPlayerPrefsSaveModel model;
    model.SetInt("lm_ad_remove", 1);
    model.SetInt("LM_AD_REMOVE", 2);
    ASSERT_EQ(model.intPool().size(), 1u);
    // The map key keeps its first spelling in both kinds of pool. Scalars and vectors differ only
    // in the Key member inside the entry, which is what the checks below keep apart.
    EXPECT_EQ(model.intPool().begin()->first, "lm_ad_remove");
    EXPECT_EQ(model.intPool().begin()->second.Key, "lm_ad_remove");  // scalars keep the first text
    EXPECT_EQ(model.GetInt("Lm_Ad_Remove", 0), 2);

    model.SetVector2("pos", {1, 2});
    model.SetVector2("POS", {3, 4});
    ASSERT_EQ(model.vector2Pool().size(), 1u);
    EXPECT_EQ(model.vector2Pool().begin()->first, "pos");
    EXPECT_EQ(model.vector2Pool().begin()->second.Key, "POS");  // vectors take the latest text
    EXPECT_EQ(model.GetVector2("pos", {}), (engine::Vector2{3, 4}));

    // Still so after a load: the loaded pools compare the same way.
    ASSERT_TRUE(SaveNow(model));
    auto loaded = LoadFresh();
    EXPECT_EQ(loaded.GetInt("LM_AD_REMOVE", 0), 2);
    loaded.SetInt("LM_AD_REMOVE", 3);
    EXPECT_EQ(loaded.intPool().size(), 1u);
}

TEST_F(XPlayerPrefsSaveModelTest, PoolsAreIndependentAndRemoveKeyClearsEveryPool) {
    XPlayerPrefsSaveModel model;
    model.SetInt("k", 7);
    model.SetString("K", "text");
    model.SetBool("flag", true);
    EXPECT_EQ(model.GetInt("k", 0), 7);
    EXPECT_EQ(model.GetString("k", ""), "text");
    // A lookup stays in the pool of its own type: the int 7 under "k" is not converted, and the
    // caller's default comes back.
    EXPECT_EQ(model.GetFloat("k", -1.0f), -1.0f);  // no float under that key
    EXPECT_TRUE(model.HasKey("FLAG"));

    ASSERT_TRUE(SaveNow(model));
    // The save has cleared the flag, so the true seen after RemoveKey can only come from the
    // removal.
    EXPECT_FALSE(model.IsChanged());
    // One call drops both the int "k" and the string "K", since keys match without regard to case
    // across the pools.
    model.RemoveKey("K");
    EXPECT_TRUE(model.IsChanged());
    EXPECT_FALSE(model.HasKey("k"));
    EXPECT_EQ(model.GetInt("k", 0), 0);
    EXPECT_TRUE(model.HasKey("flag"));
}

TEST_F(XPlayerPrefsSaveModelTest, SavesWriteOnlyWhatChanged) {
    auto ops = std::make_shared<FaultyOps>();
    XPlayerPrefsSaveModel model(ops);
    model.SetInt("a", 1);
    ASSERT_TRUE(SaveNow(model));
    EXPECT_EQ(ops->backupStores, 1);
    // Kept as a baseline rather than a fixed number, because one save may open more than one file.
    // Only the difference matters below.
    int opens = ops->fileOpens;

    // Nothing changed: no write and no completion.
    EXPECT_FALSE(SaveNow(model));
    // The same value again: the body is what was written, so completion without a write.
    model.SetInt("a", 1);
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(ops->backupStores, 1);
    EXPECT_EQ(ops->fileOpens, opens);
    EXPECT_FALSE(model.IsChanged());

    model.SetInt("a", 2);
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(ops->backupStores, 2);
    EXPECT_EQ(LoadFresh().GetInt("a", 0), 2);
}

TEST_F(XPlayerPrefsSaveModelTest, DeleteAllWritesSixEmptyPools) {
    XPlayerPrefsSaveModel model;
    model.SetString("s", "x");
    model.SetVector3("v", {1, 2, 3});
    ASSERT_TRUE(SaveNow(model));
    // Deleting also marks the model as changed; otherwise the next SaveNow would find nothing to
    // do and return false.
    model.DeleteAll();
    EXPECT_FALSE(model.HasKey("s"));
    ASSERT_TRUE(SaveNow(model));
    EXPECT_EQ(BodyOf(ReadFile(File())), kEmptyBody);
}

TEST_F(XPlayerPrefsSaveModelTest, LoadingMarksTheModelChanged) {
    XPlayerPrefsSaveModel model;
    model.LoadFromData(dir.files(), kName);  // no file yet
    // Even a load that found no file leaves the model changed, so the save below writes an empty
    // store although no value was ever set.
    EXPECT_TRUE(model.IsChanged());
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(model.LoadSource(), XPlayerPrefsSaveModel::Source::None);
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(BodyOf(ReadFile(File())), kEmptyBody);
}

// ---- damaged files ------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Edits the frame in place and may shorten it, even to nothing.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // Whether the load is expected to log one error. The fallback itself is silent for the other
    // kinds of damage.
    bool errorLogged;
};

// Runs each test body once per DamageCase while keeping the helpers of the model fixture.
class DamagedFileTest : public XPlayerPrefsSaveModelTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, FallsBackToTheBackup) {
    // The backup holds "backup"; the file a damaged frame of "file".
    XPlayerPrefsSaveModel writer;
    writer.SetString("who", "backup");
    ASSERT_TRUE(SaveNow(writer));
    // The two sources hold different values under one key, so the value read back tells which of
    // them was used.
    auto frame = FrameOf(R"({"strPool":{"who":{"Key":"who","Value":"file"}}})");
    GetParam().damage(frame);
    WriteFile(File(), frame);

    auto loaded = LoadFresh();
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.LoadSource(), XPlayerPrefsSaveModel::Source::Backup);
    EXPECT_EQ(loaded.GetString("who", "none"), "backup");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), GetParam().errorLogged ? 1u : 0u);
}

// With neither a usable file nor a backup the model comes up empty and reports no source, yet
// IsLoaded is still true.
TEST_P(DamagedFileTest, StartsEmptyWithoutABackup) {
    auto frame = FrameOf(R"({"strPool":{"who":{"Key":"who","Value":"file"}}})");
    GetParam().damage(frame);
    WriteFile(File(), frame);

    auto loaded = LoadFresh();
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.EntryCount(), 0u);
    EXPECT_EQ(loaded.LoadSource(), XPlayerPrefsSaveModel::Source::None);
}

// The length sits at offsets 12 to 15 with its low byte first. The CRC is not adjusted.
void SetLength(std::vector<std::uint8_t>& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// FlippedBodyByte turns the 'h' of the first "who" into 'H' (0x68 ^ 0x20 = 0x48), so the body is
// still valid JSON and only the CRC gives it away. LengthTooLarge also drops a byte, because a too
// large length alone would leave the body whole and its CRC matching, and the file would be
// accepted. The case names become part of the test names, where only letters, digits and
// underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Frames, DamagedFileTest,
    ::testing::Values(DamageCase{"FlippedBodyByte", [](auto& f) { f[30] ^= 0x20; }, false},
                      DamageCase{"TenBytes", [](auto& f) { f.resize(10); }, false},
                      DamageCase{"Empty", [](auto& f) { f.clear(); }, false},
                      DamageCase{"FirstTag", [](auto& f) { f[3] = 'X'; }, false},
                      DamageCase{"SecondTag", [](auto& f) { f[4] = 'd'; }, false},
                      DamageCase{"CutBody", [](auto& f) { f.resize(f.size() - 3); }, false},
                      DamageCase{"LengthTooLarge", [](auto& f) { SetLength(f, 0x7FFFFFFFu); f.pop_back(); }, false},
                      // A header this broken still leaves the backup worth reading; the error is logged.
                      DamageCase{"NegativeLength", [](auto& f) { SetLength(f, 0xFFFFFFFFu); }, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(XPlayerPrefsSaveModelTest, UnparsableBodyIsLoggedAndKeepsThePools) {
    struct Case {
        const char* body;
    };
    // Every body gets a matching CRC, so it is the JSON reader that refuses it: a wrong value
    // type, a number out of range, an array in place of an object, or text after the document.
    // 4294967296 is 2^32, which would become 0 if it were cut to 32 bits.
    const Case cases[] = {
        {"not json"},
        {R"({"intPool":{"k":{"Key":"k","Value":"seven"}}})"},
        {R"({"intPool":{"k":{"Key":"k","Value":4294967296}}})"},
        {R"({"floatPool":[1,2]})"},
        {R"(["strPool"])"},
        {R"({"strPool":{"a":{"Key":"a","Value":"x"}}} trailing)"},
    };
    XPlayerPrefsSaveModel writer;
    writer.SetString("who", "backup");
    ASSERT_TRUE(SaveNow(writer));  // a valid backup that must not be consulted
    for (const auto& c : cases) {
        WriteFile(File(), FrameOf(c.body));
        log.Clear();
        XPlayerPrefsSaveModel model;
        model.SetInt("kept", 5);
        // Two of the bodies carry an entry for "k", so this value would change if a load wrote
        // into the pools before the whole body had been read.
        model.SetInt("k", 1);
        model.LoadFromData(dir.files(), kName);
        EXPECT_TRUE(model.IsLoaded()) << c.body;
        EXPECT_EQ(model.GetInt("kept", 0), 5) << c.body;
        EXPECT_EQ(model.GetInt("k", 0), 1) << c.body;  // no half-applied load
        EXPECT_FALSE(model.HasKey("who")) << c.body;
        EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u) << c.body;
    }
}

TEST_F(XPlayerPrefsSaveModelTest, MangledBodiesEitherReadOrFailCleanly) {
    // A body with a CRC that matches can still be anything: cut it at every byte and spoil every
    // byte in a few ways; each result must read or be refused with the reader's own error.
    XPlayerPrefsSaveModel source;
    source.SetString("s", "玩家\n");
    source.SetFloat("f", -1.5e-3f);
    source.SetInt("i", -42);
    source.SetBool("b", true);
    source.SetVector2("v2", {1, 2});
    source.SetVector3("v3", {1, 2, 3});
    const std::string body = source.Serialize();
    // True when the text parses, false when it is refused with a std::runtime_error. Any other
    // exception fails the test here, whatever the caller does with the result.
    auto reads = [](const std::string& text) {
        try {
            XPlayerPrefsSaveModel::FromJson(text);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        } catch (...) {
            ADD_FAILURE() << "unexpected exception for " << text;
            return false;
        }
    };
    // The longest cut still lacks the closing brace of the outer object, so no prefix is complete.
    for (std::size_t n = 0; n < body.size(); ++n) {
        EXPECT_FALSE(reads(body.substr(0, n))) << n;  // no cut of an object is a whole document
    }
    for (std::size_t i = 0; i < body.size(); ++i) {
        for (char c : {'{', '}', '"', '\\', ':', ',', '[', '0', 'n', '\xFF', '\0'}) {
            std::string v = body;
            v[i] = c;
            // The result is ignored on purpose: some replacements, such as one digit for another,
            // still give valid JSON. Only the kind of exception is being checked.
            reads(v);
        }
    }
    // And through the file: the load never throws and keeps the pools when the body is refused.
    XPlayerPrefsSaveModel model;
    model.SetInt("kept", 1);
    // FrameOf computes the CRC for each cut, so the frame is accepted and the reader does the
    // refusing. At n = 0 the body is empty, which is a valid frame but not a JSON document. The
    // same model is used throughout, so "kept" must survive every refusal in a row.
    for (std::size_t n = 0; n < body.size(); n += 7) {
        WriteFile(File(), FrameOf(body.substr(0, n)));
        EXPECT_NO_THROW(model.LoadFromData(dir.files(), kName));
        EXPECT_EQ(model.GetInt("kept", 0), 1);
    }
}

TEST_F(XPlayerPrefsSaveModelTest, UnreadableFileIsLogged) {
    std::filesystem::create_directories(File());  // a directory where the file should be
    XPlayerPrefsSaveModel model;
    // Something exists at the path but cannot be read as a file. This is reported, unlike a
    // missing file, which counts as a first start.
    model.LoadFromData(dir.files(), kName);
    EXPECT_TRUE(model.IsLoaded());
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find(kName), std::string::npos);
}

TEST_F(XPlayerPrefsSaveModelTest, MissingFileIgnoresTheBackup) {
    XPlayerPrefsSaveModel writer;
    writer.SetInt("a", 1);
    ASSERT_TRUE(SaveNow(writer));
    // The backup still holds a = 1. It stands in for a damaged file only, so a missing file must
    // give an empty model rather than the old values.
    std::filesystem::remove(File());
    auto loaded = LoadFresh();
    EXPECT_FALSE(loaded.IsLoaded());
    EXPECT_FALSE(loaded.HasKey("a"));
}

TEST_F(XPlayerPrefsSaveModelTest, UnusableBackupsAreIgnoredQuietly) {
    struct Case {
        const char* name;
        // nullopt and an empty string are different cases: the first leaves the key absent, the
        // second stores a text with nothing in it.
        std::optional<std::string> backup;  // nullopt: no key at all
        bool isLoaded;
    };
    auto b64 = [](std::vector<std::uint8_t> bytes) { return XPlayerPrefsSaveModel::EncodeBase64(bytes); };
    auto badCrc = FrameOf(R"({"intPool":{"a":{"Key":"a","Value":1}}})");
    // Offset 8 is the lowest CRC byte. Flipping one bit there leaves the tags, length and body as
    // they were.
    badCrc[8] ^= 1;
    // The cases fail at successive stages: no stored text, text that is not whole Base64 (the cut
    // one has 11 characters, not a multiple of four), a frame whose CRC does not match, and a
    // sound frame around a body that does not parse.
    const Case cases[] = {
        {"absent (placeholder)", std::nullopt, true},
        {"placeholder itself", "JTdCJTdE", true},
        {"empty text", "", false},
        {"not Base64", "@@@@not base64", false},
        {"cut Base64", "U0FWRURBVEE", false},
        {"bad CRC", b64(badCrc), true},
        {"body does not parse", b64(FrameOf("{oops")), false},
    };
    for (const auto& c : cases) {
        // Removes the backup planted by the previous case, which the nullopt case would otherwise
        // find.
        engine::PlayerPrefs::DeleteAll();
        if (c.backup) engine::PlayerPrefs::SetString(kBackupKey, *c.backup);
        log.Clear();
        XPlayerPrefsSaveModel model;
        model.SetInt("kept", 5);
        // Only the backup path: call it the way a damaged file does, through a short file.
        WriteFile(File(), {1, 2, 3});
        model.LoadFromData(dir.files(), kName);
        EXPECT_TRUE(model.IsLoaded()) << c.name;  // set by the damaged file in every case
        EXPECT_EQ(model.GetInt("kept", 0), 5) << c.name;
        EXPECT_EQ(model.LoadSource(), XPlayerPrefsSaveModel::Source::None) << c.name;
        // Texts() without a level covers all levels, so neither the short file nor the useless
        // backup may leave any message.
        EXPECT_TRUE(log.Texts().empty()) << c.name;
    }
}

TEST_F(XPlayerPrefsSaveModelTest, ReaderMatchesMembersByNameAndTrimsByteOrderMarks) {
    // Unknown members are skipped at any depth, members may come in any order, a null or absent
    // pool reads as empty, and a float may be written as "NaN" or as a whole number. The byte
    // order mark EF BB BF stands at both ends.
    const std::string body =
        "\xEF\xBB\xBF"
        R"({"IsLoaded":true,"extra":{"nested":[1,{"a":null}]},
            "vector3Pool":{"P":{"ValueZ":3,"ValueX":1.5,"ValueY":-2,"Key":"p","note":"x"}},
            "intPool":{"n":{"Value":42}},
            "strPool":null,
            "floatPool":{"f":{"Key":"f","Value":"NaN"},"g":{"Key":"g","Value":2}}})"
        "\xEF\xBB\xBF";
    auto model = XPlayerPrefsSaveModel::FromJson(body);
    EXPECT_EQ(model.GetVector3("p", {}), (engine::Vector3{1.5f, -2, 3}));
    // The map key "P" and the entry's Key "p" are kept apart: neither overwrites the other when
    // they differ in case.
    EXPECT_EQ(model.vector3Pool().at("P").Key, "p");
    EXPECT_EQ(model.GetInt("n", 0), 42);
    EXPECT_EQ(model.intPool().at("n").Key, "n");  // an entry without "Key" keeps its map key
    EXPECT_TRUE(std::isnan(model.GetFloat("f", 0)));
    EXPECT_EQ(model.GetFloat("g", 0), 2.0f);
    EXPECT_TRUE(model.strPool().empty());
    EXPECT_TRUE(model.boolPool().empty());
    EXPECT_FALSE(model.IsLoaded());  // "IsLoaded" in a body is not the model's state
}

// ---- failed saves -------------------------------------------------------------------------------

TEST_F(XPlayerPrefsSaveModelTest, EveryInjectedFailureLeavesAWholeStoreAndIsRetried) {
    // Fails step 1 of a save, then step 2 and so on. There is no fixed upper bound: the loop ends
    // once a save finishes in fewer steps than failAt, so steps added later are covered without a
    // change here.
    for (int failAt = 1;; ++failAt) {
        // Both stores are emptied, and the preferences saved, so that no state from the previous
        // round can pass for the result of this one.
        std::filesystem::remove_all(dir.files());
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::Save();

        auto ops = std::make_shared<FaultyOps>();
        XPlayerPrefsSaveModel model(ops);
        model.SetString("state", "old");
        model.SetInt("n", 1);
        ASSERT_TRUE(SaveNow(model));
        model.SetString("state", "new");
        // The two values change together: "old" goes with 1 and "new" with 2. Any other pairing
        // read back later would mean a mixture of two saves.
        model.SetInt("n", 2);

        // The count restarts after the first save, so failAt numbers the steps of the second save
        // only.
        ops->calls = 0;
        ops->failAt = failAt;
        log.Clear();
        bool completed = SaveNow(model);
        // Fewer calls than failAt means that the failure was never reached and the save ran
        // undisturbed.
        bool injected = ops->calls >= failAt;
        // Switched off before the retry below, which uses the same ops object.
        ops->failAt = 0;
        if (!injected) {
            EXPECT_TRUE(completed);
            EXPECT_GT(failAt, 5);  // the durable path has at least that many steps
            break;
        }
        SCOPED_TRACE("failing step " + std::to_string(failAt));
        if (completed) {
            // Only a step that no longer matters may fail unnoticed (closing the directory
            // after its flush), and then the new state is on disk.
            EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
            EXPECT_EQ(LoadFresh().GetString("state", ""), "new");
            continue;
        }
        EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
        EXPECT_TRUE(model.IsChanged());
        EXPECT_FALSE(model.IsSaving());
        EXPECT_EQ(model.GetString("state", ""), "new");  // memory keeps the values

        // Whatever was interrupted, the file holds one whole state, and so does the backup.
        auto onDisk = LoadFresh();
        // Even after a failure the file itself must be usable; a load that needed the backup would
        // not pass. LoadFresh builds its own model without the failing ops.
        EXPECT_EQ(onDisk.LoadSource(), XPlayerPrefsSaveModel::Source::File);
        std::string state = onDisk.GetString("state", "");
        EXPECT_TRUE(state == "old" || state == "new") << state;
        EXPECT_EQ(onDisk.GetInt("n", 0), state == "new" ? 2 : 1);
        // One byte is too short for a frame, which forces the next load to take the backup.
        WriteFile(File(), {'x'});
        auto fromBackup = LoadFresh();
        EXPECT_EQ(fromBackup.LoadSource(), XPlayerPrefsSaveModel::Source::Backup);
        std::string backupState = fromBackup.GetString("state", "");
        EXPECT_TRUE(backupState == "old" || backupState == "new") << backupState;
        EXPECT_EQ(fromBackup.GetInt("n", 0), backupState == "new" ? 2 : 1);
        EXPECT_FALSE(std::filesystem::exists(dir.files() / "xplayerprefs.sav.tmp"));

        // The next save writes the new state, although its body CRC was computed before.
        EXPECT_TRUE(SaveNow(model));
        EXPECT_EQ(LoadFresh().GetString("state", ""), "new");
    }
}

TEST_F(XPlayerPrefsSaveModelTest, NoDirectoryFailsTheSaveInsteadOfWritingElsewhere) {
    auto cwdFile = std::filesystem::current_path() / kName;
    // A leftover file in the working directory would make the last check fail for the wrong
    // reason, so the test stops here if there is one.
    ASSERT_FALSE(std::filesystem::exists(cwdFile));
    XPlayerPrefsSaveModel model;
    model.SetInt("a", 1);
    // An empty directory joined with the file name gives a relative path, which would land in the
    // working directory.
    EXPECT_FALSE(SaveNow(model, {}));
    EXPECT_TRUE(model.IsChanged());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(cwdFile));
}

TEST_F(XPlayerPrefsSaveModelTest, AValueSetDuringASaveStaysPending) {
    // The backup store calls back into the model, as a listener reacting to the write might.
    struct ReentrantOps : FaultyOps {
        XPlayerPrefsSaveModel* model = nullptr;
        int innerCompletions = 0;
        void StoreBackup(const std::string& key, const std::string& text) override {
            FaultyOps::StoreBackup(key, text);
            // Only the first store reacts. Without the count, the second save would set the value
            // again and the model would never settle.
            if (model && backupStores == 1) {
                model->SetInt("late", 9);
                // The inner save runs while the outer one is in progress and is turned away, so
                // the path is not used and the completion must not run.
                model->Save(std::filesystem::path("/unused"), kName, [this] { ++innerCompletions; });
            }
        }
    };
    auto ops = std::make_shared<ReentrantOps>();
    XPlayerPrefsSaveModel model(ops);
    ops->model = &model;
    model.SetInt("a", 1);
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(ops->innerCompletions, 0);  // refused while the first save ran
    // The outer save completes, but it must not clear the mark left by "late", which is not in the
    // frame being written. The next save depends on that mark.
    EXPECT_TRUE(model.IsChanged());
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(LoadFresh().GetInt("late", 0), 9);
}

TEST_F(XPlayerPrefsSaveModelTest, TextsThatAreNotUtf8AreRefused) {
    XPlayerPrefsSaveModel model;
    // C3 announces a two-byte character, but '(' is not a continuation byte. FF occurs nowhere in
    // UTF-8, and ED A0 80 would encode the surrogate U+D800, which UTF-8 forbids.
    EXPECT_THROW(model.SetString("bad", "\xC3("), std::invalid_argument);
    EXPECT_THROW(model.SetInt("\xFF", 1), std::invalid_argument);
    EXPECT_THROW(model.SetString("surrogate", "\xED\xA0\x80"), std::invalid_argument);
    // Texts are checked before anything is stored, so a refused call leaves neither an entry nor a
    // change mark.
    EXPECT_FALSE(model.IsChanged());
    EXPECT_EQ(model.EntryCount(), 0u);
}

// ---- the CRC is only a hint that the body is unchanged ------------------------------------------

// A text of 'a's and 'b's of `length` letters for which `bodyOf(text)` has the CRC `target`.
// CRC-32 is affine over GF(2) for inputs of one length, so this is a linear system.
std::string ForceCrc(const std::function<std::string(const std::string&)>& bodyOf, std::size_t length,
                     std::uint32_t target) {
    // bodyOf must give bodies of one length for all texts of one length. That holds here because
    // neither 'a' nor 'b' needs escaping in JSON.
    auto crcOf = [&](const std::string& text) {
        std::string body = bodyOf(text);
        return static_cast<std::uint32_t>(CRC32::GetCrc32({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}));
    };
    const std::string base(length, 'a');
    const std::uint32_t baseCrc = crcOf(base);
    // basis[bit]: a combination of flips (mask over positions) whose CRC delta has `bit` as its top bit.
    std::uint32_t basisDelta[32] = {};
    std::uint64_t basisMask[32] = {};
    // Gaussian elimination over the 32 CRC bits. Flipping position i changes the CRC by a fixed
    // delta, whatever the other positions hold, so deltas of several flips combine by XOR.
    for (std::size_t i = 0; i < length; ++i) {
        std::string flipped = base;
        flipped[i] = 'b';
        std::uint32_t delta = crcOf(flipped) ^ baseCrc;
        // One bit per position, so length must not exceed 64; the callers use 60, which leaves
        // spare flips beyond the 32 needed.
        std::uint64_t mask = std::uint64_t{1} << i;
        // Removes the top bits already covered by the basis. What remains starts a new basis entry
        // at its highest bit, or reaches zero if this flip adds nothing new.
        for (int bit = 31; bit >= 0 && delta; --bit) {
            if (!(delta >> bit & 1u)) continue;
            if (!basisDelta[bit]) {
                basisDelta[bit] = delta;
                basisMask[bit] = mask;
                delta = 0;
            } else {
                // The mask follows every XOR, so it always names the flips whose joint effect is
                // the current delta.
                delta ^= basisDelta[bit];
                mask ^= basisMask[bit];
            }
        }
    }
    // Expresses the needed change as a sum of basis entries, from the top bit down. Each XOR
    // clears the current bit and can alter only lower ones, so want ends at zero.
    std::uint32_t want = baseCrc ^ target;
    std::uint64_t mask = 0;
    for (int bit = 31; bit >= 0; --bit) {
        if (!(want >> bit & 1u)) continue;
        if (!basisDelta[bit]) throw std::runtime_error("ForceCrc: the flips do not span the CRC");
        want ^= basisDelta[bit];
        mask ^= basisMask[bit];
    }
    std::string text = base;
    for (std::size_t i = 0; i < length; ++i) {
        // A mask of 9 (binary 1001) puts 'b' at positions 0 and 3 and leaves 'a' elsewhere.
        if (mask >> i & 1u) text[i] = 'b';
    }
    return text;
}

// The model under test must hold this key and nothing else; any other entry would change the body
// and with it the forced CRC.
std::string BodyWithText(const std::string& text) {
    XPlayerPrefsSaveModel model;
    model.SetString("k", text);
    return model.Serialize();
}

std::int32_t CrcOfBody(const std::string& body) {
    return CRC32::GetCrc32({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
}

TEST_F(XPlayerPrefsSaveModelTest, FirstSaveWritesEvenWhenTheBodyCrcIsTheStartValue) {
    std::string text = ForceCrc(BodyWithText, 60, static_cast<std::uint32_t>(-255));
    XPlayerPrefsSaveModel model;
    model.SetString("k", text);
    ASSERT_EQ(CrcOfBody(model.Serialize()), -255);
    // -255 is what LastCrc gives before any save. With the body CRC equal to it, a model that
    // compared only CRCs would take the first body as already written.
    ASSERT_EQ(model.LastCrc(), -255);
    EXPECT_TRUE(SaveNow(model));
    EXPECT_EQ(LoadFresh().GetString("k", ""), text);
}

TEST_F(XPlayerPrefsSaveModelTest, ABodyWithTheSameCrcAsTheLastOneIsStillWritten) {
    XPlayerPrefsSaveModel model;
    const std::string first(60, 'c');  // outside the letters ForceCrc uses, so never its answer
    model.SetString("k", first);
    ASSERT_TRUE(SaveNow(model));
    std::string second = ForceCrc(BodyWithText, 60, static_cast<std::uint32_t>(model.LastCrc()));
    model.SetString("k", second);
    ASSERT_EQ(CrcOfBody(model.Serialize()), model.LastCrc());
    EXPECT_TRUE(SaveNow(model));
    // SaveNow also returns true when an unchanged body needs no write, so only reading the file
    // back proves that the second text was stored.
    EXPECT_EQ(LoadFresh().GetString("k", ""), second);
}

}  // namespace
}  // namespace com::quennel::lumora

namespace com::quennel::lumora {
namespace {

// Records the order in which a save touches the backup and the file.
class OrderOps : public SaveFileOps {
public:
    // Each override adds its name and then calls the base class, so the save really happens and
    // the list follows the order of the calls.
    std::vector<std::string> steps;
    void StoreBackup(const std::string& key, const std::string& text) override {
        steps.push_back("store backup");
        SaveFileOps::StoreBackup(key, text);
    }
    bool FlushBackup() override {
        steps.push_back("flush backup");
        return SaveFileOps::FlushBackup();
    }
    int Open(const char* path, int flags, mode_t mode) override {
        steps.push_back("open file");
        return SaveFileOps::Open(path, flags, mode);
    }
    int Rename(const char* from, const char* to) override {
        steps.push_back("rename file");
        return SaveFileOps::Rename(from, to);
    }
};

TEST_F(XPlayerPrefsSaveModelTest, TheBackupIsStoredAndFlushedBeforeTheFileIsTouched) {
    auto ops = std::make_shared<OrderOps>();
    XPlayerPrefsSaveModel model(ops);
    model.SetInt("a", 1);
    ASSERT_TRUE(SaveNow(model));
    // A crash while the file is replaced must find the same frame in the backup.
    ASSERT_GE(ops->steps.size(), 4u);
    // Only the first four steps are pinned. Later ones may be added without touching this test,
    // but nothing may come between these.
    EXPECT_EQ(std::vector<std::string>(ops->steps.begin(), ops->steps.begin() + 4),
              (std::vector<std::string>{"store backup", "flush backup", "open file", "rename file"}));
}

}  // namespace
}  // namespace com::quennel::lumora
