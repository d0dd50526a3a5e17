/*
 * Pins down the JSON form of a Storage record in both directions. One sample record with awkward
 * values is used for the exact text and for the round trip; the other tests feed hand-written JSON
 * to FromJson to show what it tolerates, what it refuses and how its errors name the place.
 */
#include "game/state/Storage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Builds a record whose values would expose a careless writer or reader: quotes, a line feed and a
// backslash inside texts, an empty text, and counts of 0 and -2 where a new record has 3.
Storage SampleRecord() {
    Storage s;
    s.ProgressDataList.emplace_back(0, "序章", "雨夜的来客", true, false, false, "", "0开始");
    s.ProgressDataList.emplace_back(3, "第三章", "码头的\"脚印\"", false, true, true, "倒着走\n出来的", "3开始");
    s.TutorialUnlock = true;
    s.HintDataList.emplace_back("序章", "看\\伞", "后门", 2);
    s.PieceUnlockCount = 0;
    s.MuseumDataList.emplace_back(4, Chapter::Tutorial, Route::DeadEnd, "侦探手册", "museum_00", "完成教学说明");
    s.MuseumDataList.back().IsUnlock = true;
    s.MuseumUnlockCount = -2;
    return s;
}

}  // namespace

TEST(StorageTest, WritesTheStoredFormByteForByte) {
    // A new record fixes the order of the keys, their exact spelling and the two counts that start
    // at 3. Any change to these changes the stored form.
    EXPECT_EQ(Storage{}.ToJson(),
              R"({"ProgressDataList":[],"TutorialUnlock":false,"HintDataList":[],"IsHintButtionActive":false,)"
              R"("PieceUnlockCount":3,"MuseumDataList":[],"MuseumUnlockCount":3})");
    EXPECT_EQ(SampleRecord().ToJson(),
              R"({"ProgressDataList":[)"
              R"({"ChapterNumber":0,"ChapterName":"序章","ChapterTitle":"雨夜的来客","IsUnlock":true,"IsCompleted":false,)"
              R"("IsDeadEnd":false,"DeadEndMessage":"","Label":"0开始"},)"
              R"({"ChapterNumber":3,"ChapterName":"第三章","ChapterTitle":"码头的\"脚印\"","IsUnlock":false,)"
              R"("IsCompleted":true,"IsDeadEnd":true,"DeadEndMessage":"倒着走\n出来的","Label":"3开始"}],)"
              R"("TutorialUnlock":true,"HintDataList":[{"ChapterName":"序章","Hint1":"看\\伞","Answer":"后门","Level":2}],)"
              R"("IsHintButtionActive":false,"PieceUnlockCount":0,"MuseumDataList":[)"
              R"({"Index":4,"Chapter":-1,"Route":-1,"Title":"侦探手册","ImageName":"museum_00","Conditions":"完成教学说明",)"
              R"("IsUnlock":true}],"MuseumUnlockCount":-2})");
}

TEST(StorageTest, ReadsBackWhatItWrote) {
    const Storage original = SampleRecord();
    // Relies on == covering the lists and their rows; a field left out of the comparison could be
    // lost without failing here.
    EXPECT_EQ(Storage::FromJson(original.ToJson()), original);
    EXPECT_EQ(Storage::FromJson(Storage{}.ToJson()), Storage{});
}

TEST(StorageTest, ReadsKeysInAnyOrderAndKeepsDefaultsForMissingOnes) {
    const Storage s = Storage::FromJson(
        R"( {"MuseumUnlockCount":1, "Unknown":[1,2], "ProgressDataList":[{"Label":"9开始","ChapterNumber":9}]} )");
    EXPECT_EQ(s.MuseumUnlockCount, 1);
    EXPECT_EQ(s.PieceUnlockCount, 3) << "missing keys keep a new record's value";
    ASSERT_EQ(s.ProgressDataList.size(), 1u);
    // Defaults work inside rows as well: only the number and the label were given, so the texts
    // are empty and the flags false.
    EXPECT_EQ(s.ProgressDataList[0], Progress(9, "", "", false, false, false, "", "9开始"));
    EXPECT_TRUE(s.HintDataList.empty());
}

TEST(StorageTest, RefusesTextsThatAreNoRecord) {
    // Covers broken JSON, wrong types and numbers that do not fit. 2147483648 and -2147483649 are
    // each one step outside the 32-bit range, and 3.5 is refused, not rounded.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "StorageData"},
        {"cut short", R"({"ProgressDataList":[{"ChapterNumber":0)"},
        {"an array", "[]"},
        {"a number as text", R"({"PieceUnlockCount":"3"})"},
        {"a fraction", R"({"PieceUnlockCount":3.5})"},
        {"beyond 32 bits", R"({"MuseumUnlockCount":2147483648})"},
        {"below 32 bits", R"({"MuseumUnlockCount":-2147483649})"},
        {"a list that is an object", R"({"ProgressDataList":{}})"},
        {"a row that is a number", R"({"HintDataList":[1]})"},
        {"a flag that is a number", R"({"MuseumDataList":[{"IsUnlock":1}]})"},
        {"null for a text", R"({"ProgressDataList":[{"ChapterName":null}]})"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Storage::FromJson(c.text), std::invalid_argument) << c.what;
    }
}

TEST(StorageTest, NamesWhereAValueIsWrong) {
    try {
        // The empty first row is accepted with defaults, so the error belongs to the second row.
        // Rows are counted from 0 in the path, which makes it index 1.
        Storage::FromJson(R"({"ProgressDataList":[{},{"IsUnlock":"yes"}]})");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ProgressDataList[1].IsUnlock is not true or false");
    }
}
