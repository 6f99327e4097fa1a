// Typed reads of archive members: strict bools, integers converted within their range, and
// every wrong or missing value read as zero with a log line, without touching the document.
#include "progress/ArchiveValue.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/progress/ArchiveFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using Main::ArchiveManager;
using Main::ArchiveValue;

class ArchiveValueTest : public Testing::ArchiveFixture {
protected:
    // Replaces the whole archive without going through Load, which would repair wrong types first.
    // This way null, strings and arrays reach the typed reads as they are.
    void Put(const Json& value) { ArchiveManager::archive = Json{{"props", {{"v", value}}}}; }
};

TEST_F(ArchiveValueTest, IntegerReads) {
    struct Case {
        const char* json;
        std::int32_t asInt;
        std::int16_t asInt16;
        std::int64_t asLong;
        // True when at least one of the three reads logs. 32768 fits 32 and 64 bits but is cut to
        // 32767 as a 16-bit value, so its row expects a log line.
        bool logged;
    };
    // Whole numbers out of range stop at the nearest limit: 2147483648 reads as 2147483647 in 32
    // bits and unchanged in 64. Fractions round to the nearest integer with halves going to the
    // even one, so 2.5 gives 2 and 3.5 gives 4, without a log line. Booleans count as 1 and 0,
    // while the string "12" is not parsed and reads as 0.
    const Case cases[] = {
        {"7", 7, 7, 7, false},
        {"-3", -3, -3, -3, false},
        {"0", 0, 0, 0, false},
        {"2147483647", INT32_MAX, INT16_MAX, INT32_MAX, true},
        {"2147483648", INT32_MAX, INT16_MAX, 2147483648LL, true},
        {"-2147483649", INT32_MIN, INT16_MIN, -2147483649LL, true},
        {"32768", 32768, INT16_MAX, 32768, true},
        {"9223372036854775807", INT32_MAX, INT16_MAX, INT64_MAX, true},
        {"18446744073709551615", INT32_MAX, INT16_MAX, INT64_MAX, true},
        {"-9223372036854775808", INT32_MIN, INT16_MIN, INT64_MIN, true},
        {"2.5", 2, 2, 2, false},
        {"3.5", 4, 4, 4, false},
        {"-0.4", 0, 0, 0, false},
        {"1e300", INT32_MAX, INT16_MAX, INT64_MAX, true},
        {"-1e300", INT32_MIN, INT16_MIN, INT64_MIN, true},
        {"true", 1, 1, 1, false},
        {"false", 0, 0, 0, false},
        {"\"12\"", 0, 0, 0, true},
        {"null", 0, 0, 0, true},
        {"[1]", 0, 0, 0, true},
        {"{\"a\":1}", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Put(Json::parse(c.json));
        const Json before = ArchiveManager::archive;
        log.entries.clear();
        EXPECT_EQ(ArchiveValue::GetInt({"props", "v"}), c.asInt);
        EXPECT_EQ(ArchiveValue::GetInt16({"props", "v"}), c.asInt16);
        EXPECT_EQ(ArchiveValue::GetLong({"props", "v"}), c.asLong);
        EXPECT_EQ(!log.entries.empty(), c.logged);
        if (!log.entries.empty()) {
            EXPECT_TRUE(Logged("props.v")) << log.entries[0];
        }
        // A read through a non-const operator[] could insert members; comparing with the copy
        // shows that none of the three reads did.
        EXPECT_EQ(ArchiveManager::archive, before);
    }
}

TEST_F(ArchiveValueTest, BoolAndStringReadsAreStrict) {
    struct Case {
        const char* json;
        bool asBool;
        const char* asString;
    };
    // The conversion works in one direction: an integer read takes true as 1, but a bool read does
    // not take 1, nor the string "true", as true. Non-strings read as an empty string and are not
    // written out as text.
    const Case cases[] = {{"true", true, ""},          {"false", false, ""}, {"1", false, ""},
                          {"\"true\"", false, "true"}, {"null", false, ""},  {"\"\"", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Put(Json::parse(c.json));
        EXPECT_EQ(ArchiveValue::GetBool({"props", "v"}), c.asBool);
        EXPECT_EQ(ArchiveValue::GetString({"props", "v"}), c.asString);
    }
}

TEST_F(ArchiveValueTest, MissingPathsReadAsZeroAndInsertNothing) {
    // Three ways to miss: no such member, no such parent, and a path that goes on below a number.
    // Put(5) sets up the last one.
    const ArchiveValue::Path missing[] = {{"props", "absent"}, {"absent", "v"}, {"props", "v", "deeper"}};
    Put(5);
    const Json before = ArchiveManager::archive;
    for (auto path : missing) {
        SCOPED_TRACE(ArchiveValue::Describe(path));
        log.entries.clear();
        EXPECT_FALSE(ArchiveValue::Has(path));
        EXPECT_EQ(ArchiveValue::GetInt(path), 0);
        EXPECT_EQ(ArchiveValue::GetLong(path), 0);
        EXPECT_FALSE(ArchiveValue::GetBool(path));
        EXPECT_EQ(ArchiveValue::GetString(path), "");
        // One line from each of the four getters; Has adds none, so it can be used to probe for a
        // member quietly.
        EXPECT_EQ(log.entries.size(), 4u);
    }
    EXPECT_EQ(ArchiveManager::archive, before);
}

TEST_F(ArchiveValueTest, WritesGoOnlyIntoExistingObjects) {
    Put(5);
    EXPECT_TRUE(ArchiveValue::SetInt({"props", "v"}, 6));
    EXPECT_TRUE(ArchiveValue::SetInt16({"props", "count"}, 2)) << "a member may be added to its parent";
    EXPECT_TRUE(ArchiveValue::SetLong({"props", "big"}, 9000000000LL));
    // New members are appended after the existing ones, in the order in which they were set.
    EXPECT_EQ(ArchiveManager::archive.dump(), R"({"props":{"v":6,"count":2,"big":9000000000}})");

    const Json before = ArchiveManager::archive;
    // A missing parent is not created, so a mistyped path cannot grow a new branch in the saved
    // document.
    EXPECT_FALSE(ArchiveValue::SetString({"missing", "date"}, "1-1"));
    EXPECT_FALSE(ArchiveValue::SetString({"props", "v", "date"}, "1-1")) << "parent is a number";
    EXPECT_EQ(ArchiveManager::archive, before);
    EXPECT_TRUE(Logged("cannot set props.v.date"));

    ArchiveManager::Reset();
    // nlohmann turns a null value into an object when operator[] writes to it. The archive must
    // stay null here, or a later save would take this fragment for a loaded document.
    EXPECT_FALSE(ArchiveValue::SetBool({"username"}, true)) << "no archive loaded";
    EXPECT_TRUE(ArchiveManager::archive.is_null());
}

}  // namespace
