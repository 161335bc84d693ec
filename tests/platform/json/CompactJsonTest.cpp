// The layout is taken out of a JSON text before it is parsed: the parser
// must read the same document from it, and a broken file must stay broken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/CompactJson.h"

using nlohmann::json;

namespace engine::jsonf {
namespace {

TEST(CompactJson, DropsTheLayoutBetweenTokensAndKeepsStringsAsTheyAre) {
    struct Case {
        std::string text;
        std::string compact;
    };
    const Case cases[] = {
        {"{\n  \"name\": \"Level\",\r\n\t\"position\": [0.0, -1.0, -12.0]\n}\n",
         R"({"name":"Level","position":[0.0,-1.0,-12.0]})"},
        {R"({ "// what": "the sea and the drag surface " , "a b" : " x\ty " })",
         R"({"// what":"the sea and the drag surface ","a b":" x\ty "})"},
        // An escaped quote does not end the string; an escaped backslash does not escape the quote.
        {R"([ "say \" hi ", "c:\\" , "end" ])", R"(["say \" hi ","c:\\","end"])"},
        {"  true  ", "true"},
        {"", ""},
        {"   ", ""},
        // Words and numbers that the layout kept apart stay apart.
        {"[1 2, tru e, 1 \"a\", null\n-1]", R"([1 2,tru e,1 "a",null -1])"},
        // A string left open runs to the end, layout and all.
        {"[\"open  ", "[\"open  "},
    };
    for (const Case& c : cases) EXPECT_EQ(CompactJson(c.text), c.compact) << c.text;
}

TEST(CompactJson, TheParserReadsTheSameDocumentAndBrokenTextStaysBroken) {
    const std::string texts[] = {
        "{ \"a\" : [ 1 , 2.5e3 , -0 ] , \"b\" : { \"c\" : null , \"d\" : false } }",
        "[ \"\\u00e9 \\n \\\" \" , true ]",
        "[1 2]",
        "{\"a\" : tr ue}",
        "[\"a\" \"b\"]",
        "{\"a\": 1,\n}",
        "[\"unterminated ]",
    };
    for (const std::string& text : texts) {
        const json direct = json::parse(text, nullptr, false);
        const json compact = json::parse(CompactJson(text), nullptr, false);
        EXPECT_EQ(direct.is_discarded(), compact.is_discarded()) << text;
        if (!direct.is_discarded()) {
            EXPECT_EQ(direct, compact) << text;
        }
    }
    // The largest file the game ships, its indentation and its "// what" notes.
    std::ifstream in(std::string(AR_RESOURCES_DIR) + "/Prefab/Level.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream level;
    level << in.rdbuf();
    const std::string text = level.str();
    const std::string compact = CompactJson(text);
    EXPECT_LT(compact.size(), text.size() / 2 + text.size() / 10);
    EXPECT_EQ(json::parse(compact), json::parse(text));
}

}  // namespace
}  // namespace engine::jsonf
