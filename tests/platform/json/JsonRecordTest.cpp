/*
 * Checks that floats and small records survive a trip through JSON text. A value is converted to
 * ordered_json, dumped, parsed and read back, and the result is compared bit by bit or against the
 * exact text. The float tests send single numbers through vector and colour types. The record
 * tests use small structs declared with AR_JSON_RECORD to check key order, defaults for missing
 * members and the exceptions raised on wrong input. The tests share helpers but no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

using nlohmann::ordered_json;

namespace engine {
namespace {

// Shaped like the route record the game saves.
struct RouteRecord {
    std::vector<Vector3> points;
    std::vector<Vector3> dotPosList;
    std::vector<Vector3> dotEulerList;
    int startIndex = 0;
    int finishIndex = 0;
    int areaIndex = 0;
};
// The order of the names here is the order of the keys in the written text. Moving one changes the
// text that the key order and list wrapper tests expect.
AR_JSON_RECORD(RouteRecord, points, dotPosList, dotEulerList, startIndex, finishIndex, areaIndex)

struct RouteList {
    std::vector<RouteRecord> target;
};
AR_JSON_RECORD(RouteList, target)

struct Tuning {
    // The defaults of speed and tint are not zero, so a test can tell a member that kept its
    // default from one that was zeroed while reading.
    float speed = 2.5f;
    Color tint = Color::White();
    Vector2 offset{};
};
AR_JSON_RECORD(Tuning, speed, tint, offset)

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Writes the value through text and reads it back, as a save and a load would.
float ThroughText(float f) {
    // The number travels as x of a Vector3, so it takes the same conversion as real vector fields:
    // 0.1f is written as 0.1 beside two zeros, and x is then read back.
    const std::string text = ordered_json(Vector3{f, 0, 0}).dump();
    return ordered_json::parse(text).get<Vector3>().x;
}

// Compares bits because == treats 0.0f and -0.0f as equal, so a lost sign would go unseen.
bool SameBits(const Vector3& a, const Vector3& b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

TEST(JsonFloat, TrickyValuesReadBackToTheSameBits) {
    const float cases[] = {0.1f,
                           1e-7f,
                           123456.789f,
                           -0.0f,
                           0.0f,
                           1.0f / 3.0f,
                           16777216.0f,
                           FLT_MAX,
                           -FLT_MAX,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           3.0e-40f,
                           -1.17549421e-38f,  // largest denormal, negative
                           std::nextafter(1.0f, 2.0f),
                           // The one float whose shortest text, read as a double and then
                           // rounded to float, lands on its neighbour: stored exactly instead.
                           std::bit_cast<float>(0x15ae43fdu),
                           std::bit_cast<float>(0x95ae43fdu)};
    for (float f : cases) EXPECT_EQ(Bits(ThroughText(f)), Bits(f)) << "value " << f;
}

TEST(JsonFloat, RandomBitPatternsReadBackToTheSameBits) {
    // The seed is fixed and the sequence of mt19937 is set by the C++ standard, so each run tests
    // the same patterns and a failure can be repeated.
    std::mt19937 rng(12345);
    int checked = 0;
    for (int i = 0; i < 50000; ++i) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        // JSON has no number for infinity or NaN. Those patterns have all eight exponent bits set,
        // about one in 256, so roughly 195 of the 50000 are skipped.
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(Bits(ThroughText(f)), Bits(f)) << "bits " << Bits(f);
        ++checked;
    }
    // Keeps the test from passing with hardly anything checked: about 49800 patterns should be
    // left after the skips.
    EXPECT_GT(checked, 49000);
}

TEST(JsonFloat, WritesTheShortDecimalAndKeepsNegativeZero) {
    // Widened to double without care, 0.1f would print as 0.10000000149011612. The expected text
    // has the short decimal instead, while whole values keep their ".0" and zero keeps its sign.
    EXPECT_EQ(ordered_json(Vector3{0.1f, -0.0f, 1e-7f}).dump(), R"({"x":0.1,"y":-0.0,"z":1e-07})");
    EXPECT_EQ(ordered_json(Color{1, 0.5f, 0.25f, 0}).dump(), R"({"r":1.0,"g":0.5,"b":0.25,"a":0.0})");
    EXPECT_EQ(ordered_json(Vector2{3, -4}).dump(), R"({"x":3.0,"y":-4.0})");
}

TEST(JsonFloat, DoubleRoundingCaseIsWrittenExactly) {
    const float f = std::bit_cast<float>(0x15ae43fdu);  // shortest text "7.038531e-26"
    // Reading the short text as a double and then narrowing it rounds twice, and here the second
    // rounding ends on a different float. For such a value FloatToNumber must return the plain
    // widened double, whose text is longer but exact.
    EXPECT_NE(Bits(static_cast<float>(7.038531e-26)), Bits(f));
    EXPECT_EQ(jsonrec::FloatToNumber(f), static_cast<double>(f));
}

TEST(JsonFloat, NumbersBeyondTheFloatRangeReadAsInfinity) {
    // 1e39 fits a double, so the parser accepts it, but it is above the largest float, about
    // 3.4028e38. It has to become infinity rather than an error or a clamped value.
    EXPECT_EQ(ordered_json::parse(R"({"x":1e39})").get<Vector3>().x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(ordered_json::parse(R"({"x":-1e39})").get<Vector3>().x, -std::numeric_limits<float>::infinity());
    // This decimal lies slightly above FLT_MAX but nearer to it than to the next step up, so it
    // must round down to FLT_MAX and not to infinity.
    EXPECT_EQ(ordered_json::parse(R"({"x":3.4028235e38})").get<Vector3>().x, FLT_MAX);
}

// Mixes negative zero, the float limits, a denormal and decimals with no exact binary form. The
// three int fields differ from each other, so swapped members would show up.
RouteRecord SampleRoute() {
    RouteRecord r;
    r.points = {{1.5f, -2.25f, 0.1f}, {1e-7f, 123456.789f, -0.0f}};
    r.dotPosList = {{0.3f, 0.7f, 0}, {FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min()}};
    r.dotEulerList = {{0, 0, 90.5f}};
    r.startIndex = 3;
    r.finishIndex = 7;
    r.areaIndex = 1;
    return r;
}

TEST(JsonRecord, RoundTripsExactlyInDeclarationOrder) {
    const RouteRecord in = SampleRoute();
    // ordered_json keeps keys in the order they were inserted, which is what makes the key check
    // below meaningful; plain json would sort them.
    const ordered_json j = in;
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"points", "dotPosList", "dotEulerList", "startIndex", "finishIndex",
                                              "areaIndex"}));

    const RouteRecord out = ordered_json::parse(j.dump()).get<RouteRecord>();
    ASSERT_EQ(out.points.size(), in.points.size());
    ASSERT_EQ(out.dotPosList.size(), in.dotPosList.size());
    ASSERT_EQ(out.dotEulerList.size(), in.dotEulerList.size());
    for (size_t i = 0; i < in.points.size(); ++i) EXPECT_TRUE(SameBits(out.points[i], in.points[i])) << i;
    for (size_t i = 0; i < in.dotPosList.size(); ++i) EXPECT_TRUE(SameBits(out.dotPosList[i], in.dotPosList[i])) << i;
    EXPECT_TRUE(SameBits(out.dotEulerList[0], in.dotEulerList[0]));
    EXPECT_EQ(out.startIndex, 3);
    EXPECT_EQ(out.finishIndex, 7);
    EXPECT_EQ(out.areaIndex, 1);
}

TEST(JsonRecord, ListWrapperTextIsTargetArray) {
    RouteRecord small;
    small.points = {{1, 2, 3}};
    small.startIndex = 4;
    // The outer braces fill the RouteList and the inner ones its vector: one partly filled record
    // and one left at its defaults, which must still write its empty arrays and zeros.
    const RouteList list{{small, RouteRecord{}}};
    EXPECT_EQ(ordered_json(list).dump(),
              R"({"target":[)"
              R"({"points":[{"x":1.0,"y":2.0,"z":3.0}],"dotPosList":[],"dotEulerList":[],)"
              R"("startIndex":4,"finishIndex":0,"areaIndex":0},)"
              R"({"points":[],"dotPosList":[],"dotEulerList":[],"startIndex":0,"finishIndex":0,"areaIndex":0}]})");
    const RouteList back = ordered_json::parse(ordered_json(list).dump()).get<RouteList>();
    ASSERT_EQ(back.target.size(), 2u);
    EXPECT_EQ(back.target[0].points, small.points);
    EXPECT_EQ(back.target[0].startIndex, 4);
}

TEST(JsonRecord, MissingMembersKeepDefaults) {
    // Missing keys must not throw. This holds at both levels: startIndex stays 0 in the record,
    // and a point given only x = 2 reads as (2, 0, 0).
    const auto r = ordered_json::parse(R"({"finishIndex":5,"points":[{"x":2}]})").get<RouteRecord>();
    EXPECT_EQ(r.finishIndex, 5);
    EXPECT_EQ(r.startIndex, 0);
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_EQ(r.points[0], (Vector3{2, 0, 0}));
    EXPECT_TRUE(r.dotPosList.empty());

    // Only g is given, so the other channels stay at 1 as in the white default, and speed stays at
    // 2.5.
    const auto t = ordered_json::parse(R"({"tint":{"g":0.5}})").get<Tuning>();
    EXPECT_EQ(t.speed, 2.5f);
    EXPECT_EQ(t.tint, (Color{1, 0.5f, 1, 1}));
}

TEST(JsonRecord, FloatFieldsAreShortAndExact) {
    Tuning t;
    t.speed = 0.1f;
    t.offset = {123456.789f, -0.0f};
    const std::string text = ordered_json(t).dump();
    EXPECT_EQ(text.substr(0, 12), R"({"speed":0.1)");
    const Tuning back = ordered_json::parse(text).get<Tuning>();
    EXPECT_EQ(Bits(back.speed), Bits(0.1f));
    EXPECT_EQ(Bits(back.offset.x), Bits(123456.789f));
    EXPECT_EQ(Bits(back.offset.y), Bits(-0.0f));
}

TEST(JsonRecord, MalformedInputThrowsNlohmannExceptions) {
    // The text breaks off inside an array, so the parser throws before any record conversion
    // starts.
    EXPECT_THROW([[maybe_unused]] auto j = ordered_json::parse(R"({"target":[{"points":[)"),
                 nlohmann::json::parse_error);
    // Each of these is valid JSON, so parse succeeds and the type_error must come from get. The
    // wrong type appears at different depths: an int field, a list, a list element, a coordinate
    // and the record itself.
    const char* wrongTypes[] = {
        R"({"startIndex":"three"})",
        R"({"points":{"x":1}})",
        R"({"points":[[1,2,3]]})",
        R"({"points":[{"x":"1"}]})",
        R"([1,2])",
    };
    for (const char* text : wrongTypes) {
        const auto j = ordered_json::parse(text);
        EXPECT_THROW((void)j.get<RouteRecord>(), nlohmann::json::type_error) << text;
    }
}

TEST(JsonRecord, PlainJsonReadsTheSameRecord) {
    const RouteRecord in = SampleRoute();
    // Plain json sorts its keys by name, so this passes only if members are looked up by key and
    // not by position.
    const auto out = nlohmann::json::parse(ordered_json(in).dump()).get<RouteRecord>();
    EXPECT_EQ(out.points, in.points);
    EXPECT_EQ(out.areaIndex, in.areaIndex);
}

}  // namespace
}  // namespace engine
