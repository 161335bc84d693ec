/*
 * Checks the resource loader against files that each test writes into its own temporary directory.
 * The fixture points Resources at that directory; a test then writes files, loads them by a path
 * without extension, and inspects the returned object, the problems of the latest load and the
 * captured log. The root, cache, layer table and log are shared by the whole process, so they are
 * set up and put back around each test. Results are cached, failures included, so a file has to be
 * written before its first load. Two tests switch the root to the shipped resources instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/services/AudioClip.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A component with one tolerant field, used to see that values from a prefab file arrive at the
// component. The tests use radii other than the default 1, so a field that was never read shows
// up.
class ResTestCollider : public Component {
    AR_COMPONENT(ResTestCollider)
public:
    float radius = 1.0f;
    void LoadFields(const nlohmann::json& j) override { radius = jsonf::Float(j, "radius", radius); }
};

// Reads its field the strict way, so a wrong value throws out of LoadFields.
class ResTestCounter : public Component {
    AR_COMPONENT(ResTestCounter)
public:
    int count = 0;
    // at() throws when the member is absent and get<int>() when it is a string. In either case the
    // assignment never happens and count stays 0.
    void LoadFields(const nlohmann::json& j) override { count = j.at("count").get<int>(); }
};

// The CRC-32 that PNG chunks carry, computed bit by bit with the reflected polynomial: it starts
// from all ones and is inverted at the end. Crc32("IEND") gives 0xAE426082, the value that ends a
// PNG file.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    // Unsigned, because a byte of 0x80 or more held in a signed char would be sign-extended and
    // spoil the upper bits of the XOR.
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void PutBE32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Least significant byte first, as RIFF stores them, and only the lowest `bytes` bytes: 8000 in
// four bytes becomes 40 1F 00 00.
void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Signature, IHDR and IEND: all the loader reads is the header, so no pixel data.
std::string Png(uint32_t width, uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The type is kept together with the data because the chunk's CRC covers both, but not the
    // length in front of them.
    std::string ihdr = "IHDR";
    PutBE32(ihdr, width);
    PutBE32(ihdr, height);
    // The explicit length is needed: built from the bare literal, the string would end at the
    // first zero byte.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    // Counts the data alone: 4 bytes of width, 4 of height and these 5, without the four letters
    // of the type.
    PutBE32(s, 13);
    s += ihdr;
    PutBE32(s, Crc32(ihdr));
    // IEND has no data, so its length is zero and its CRC covers just the type.
    PutBE32(s, 0);
    s += "IEND";
    PutBE32(s, Crc32("IEND"));
    return s;
}

// PCM WAV with `dataBytes` of silence; a "LIST" chunk of odd size before the
// data checks the chunk walk and its padding. `claimed` overrides the data size.
std::string Wav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes, uint32_t claimed = 0) {
    std::string body = "WAVE";
    // Chunk names are four bytes long, so the trailing space belongs to the name.
    body += "fmt ";
    PutLE(body, 16, 4);
    PutLE(body, 1, 2);  // PCM
    PutLE(body, channels, 2);
    PutLE(body, rate, 4);
    // Bytes per second, then bytes per sample frame: 22050 Hz in 16-bit stereo gives 88200 and 4.
    PutLE(body, rate * channels * bits / 8, 4);
    PutLE(body, channels * bits / 8, 2);
    PutLE(body, bits, 2);
    body += "LIST";
    // The stated size is 5 and leaves out the pad byte. A reader that forgets to round up to an
    // even offset would look for the "data" chunk one byte too early.
    PutLE(body, 5, 4);
    body += std::string("INFOx", 5);
    body.push_back('\0');  // pad byte
    body += "data";
    // A non-zero `claimed` makes the header promise a different amount than the file holds, as in
    // a recording that was cut off.
    PutLE(body, claimed ? claimed : dataBytes, 4);
    body += std::string(dataBytes, '\x80');
    std::string s = "RIFF";
    // Counts what follows this field, "WAVE" included. It is taken from the real body, so it stays
    // true even when `claimed` is not.
    PutLE(s, static_cast<uint32_t>(body.size()), 4);
    return s + body;
}

// Present in each test's root, so that prefabs can use the layer names Airport, Map and Plane. The
// keys are layer numbers written as strings, since JSON object keys cannot be numbers.
const char* kLayerTable = R"({"layers": {"8": "Airport", "9": "Map", "12": "Plane"}, "tags": ["Untagged", "Plane"]})";

class ResourcesTest : public ::testing::Test {
protected:
    // The order matters. The layer table has to be on disk before SetRoot, which loads it, and the
    // log capture is cleared last so that nothing logged during set-up counts in a test.
    void SetUp() override {
        Engine::Get().Reset();
        ComponentRegistry::Get().Register<ResTestCollider>();
        ComponentRegistry::Get().Register<ResTestCounter>();
        std::string tmpl = (fs::temp_directory_path() / "airroutes-res-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why it gets the string's own writable
        // buffer. A failure throws, so the test stops before it writes anywhere.
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        base_ = tmpl;
        // One level below base_, so that a test can put files outside the root and still have them
        // removed with base_.
        root_ = base_ / "resources";
        fs::create_directories(root_);
        Write("Settings/layers.json", kLayerTable);
        Resources::SetRoot(root_.string());
        // Many tests provoke warnings on purpose. They stay off the console but are still
        // captured.
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        Log::SetStderr(true);
        Resources::SetRoot("");
        std::error_code ec;
        // The error_code overload reports failure without throwing, so a failed clean-up does not
        // stop the remaining reset.
        fs::remove_all(base_, ec);
        Engine::Get().Reset();
    }
    // Takes a path relative to the root, this time with its extension, and creates the directories
    // on the way. Binary mode keeps the bytes of images and sounds as they are.
    void Write(const std::string& rel, const std::string& bytes) {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        // The stream is a temporary: it is closed at the end of the statement, so the contents are
        // on disk before the next load.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Texts of the captured warnings in the order they were logged. Messages of other levels are
    // left out.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (auto& l : Log::Captured())
            if (l.level == LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    fs::path base_, root_;
};

TEST_F(ResourcesTest, EachKindFindsItsOwnFileOnly) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* path;
        bool text, prefab, sprite, audio;
    };
    const Case cases[] = {
        {"refdata/area.txt", "a\tb\n", "refdata/area", true, false, false, false},
        {"refdata/bare", "bare", "refdata/bare", true, false, false, false},
        {"Prefab/Thing.json", R"({"name":"Thing"})", "Prefab/Thing", false, true, false, false},
        {"Atlas/UI/coin.png", Png(4, 4), "Atlas/UI/coin", false, false, true, false},
        {"Sound/click.wav", Wav(8000, 1, 8, 80), "Sound/click", false, false, false, true},
        {"Sound/music.ogg", "OggS", "Sound/music", false, false, false, true},
    };
    // All files are written before the first load, so each loader has to pick its own kind with
    // the others lying beside it.
    for (const auto& c : cases) Write(c.file, c.bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The same path goes through all four loaders, and just the one for the file's kind may
        // answer. The .ogg holds four bytes and still yields a clip, so its contents are not
        // decoded here.
        EXPECT_EQ(Resources::LoadText(c.path).has_value(), c.text);
        EXPECT_EQ(Resources::LoadPrefab(c.path) != nullptr, c.prefab);
        EXPECT_EQ(Resources::LoadSprite(c.path) != nullptr, c.sprite);
        EXPECT_EQ(Resources::LoadAudioClip(c.path) != nullptr, c.audio);
        EXPECT_TRUE(Resources::Exists(c.path));
    }
    EXPECT_EQ(Resources::LoadText("refdata/area"), "a\tb\n");
    EXPECT_EQ(Resources::LoadAudioClip("Sound/music")->filePath, (root_ / "Sound/music.ogg").string());
    EXPECT_FALSE(Resources::Exists("refdata/none"));
}

TEST_F(ResourcesTest, TextPrefersTxtAndDropsByteOrderMark) {
    // The literal is split on purpose: written as one, the f of "from" would be read as another
    // hex digit of the escape before it.
    Write("refdata/t.txt", "\xEF\xBB\xBF" "from txt");
    // Both files answer to the same path, so this one shows that the .txt file wins.
    Write("refdata/t", "from bare");
    EXPECT_EQ(Resources::LoadText("refdata/t"), "from txt");
}

TEST_F(ResourcesTest, RepeatLoadsReturnTheCachedObject) {
    Write("Prefab/P.json", R"({"name":"P"})");
    Write("Atlas/Map/dot.png", Png(8, 8));
    Write("Atlas/Map/ring.png", Png(8, 8));
    Write("Material/Blue.json", R"({"color":"#0000FFFF","sprite":"Atlas/Map/dot"})");
    Write("Sound/s.wav", Wav(8000, 1, 8, 8));

    const GameObject* p = Resources::LoadPrefab("Prefab/P");
    const Sprite* dot = Resources::LoadSprite("Atlas/Map/dot");
    const Material* m = Resources::LoadMaterial("Material/Blue");
    const AudioClip* s = Resources::LoadAudioClip("Sound/s");
    ASSERT_TRUE(p && dot && m && s);
    // Compares addresses: a second load must return the very same object, not an equal one.
    EXPECT_EQ(Resources::LoadPrefab("Prefab/P"), p);
    EXPECT_EQ(Resources::LoadSprite("Atlas/Map/dot"), dot);
    EXPECT_EQ(Resources::LoadMaterial("Material/Blue"), m);
    EXPECT_EQ(Resources::LoadAudioClip("Sound/s"), s);
    EXPECT_EQ(m->sprite, dot);  // the material shares the sprite
    // The file has no "name", so the material takes the last part of its path.
    EXPECT_EQ(m->name, "Blue");
    EXPECT_EQ(m->color, (Color{0, 0, 1, 1}));

    // Saved as a number, because `dot` points into the cache that is cleared below.
    const int dotId = dot->id;
    EXPECT_NE(Resources::LoadSprite("Atlas/Map/ring")->id, dotId);
    Resources::ClearCache();
    EXPECT_NE(Resources::LoadSprite("Atlas/Map/dot")->id, dotId);  // ids are never reused
}

// A missing file is an ordinary answer: the caller gets nothing, and neither a problem nor a log
// line. A file that exists but cannot be read is treated differently, as the tests further down
// show.
TEST_F(ResourcesTest, MissingResourcesReturnNothingWithoutLogging) {
    EXPECT_FALSE(Resources::LoadText("refdata/none"));
    EXPECT_EQ(Resources::LoadPrefab("Prefab/None"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Atlas/UI/none"), nullptr);
    EXPECT_EQ(Resources::LoadMaterial("Material/None"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("Sound/none"), nullptr);
    EXPECT_TRUE(Resources::LastProblems().empty());
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(ResourcesTest, PathsThatWouldLeaveTheRootAreRefused) {
    // These files really exist, so a refusal comes from the path itself and not from a failed
    // lookup.
    std::ofstream(base_ / "outside.txt") << "secret";
    std::ofstream(base_ / "outside.json") << R"({"name":"x"})";
    Write("a/b.txt", "inner");
    // Several of these, such as "./a/b" and "a//b", would lead to the existing a/b.txt, and
    // "a/../b" would not even leave the root. They are refused all the same, so a resource has
    // just one spelling.
    const std::string refused[] = {"../outside", "a/../../outside", "a/../b", (base_ / "outside").string(),
                                   "",           "a//b",            "./a/b",  "a/b/",
                                   "a\\b"};
    for (const std::string& p : refused) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(Resources::IsValidPath(p));
        EXPECT_FALSE(Resources::LoadText(p));
        EXPECT_EQ(Resources::LoadPrefab(p), nullptr);
        EXPECT_FALSE(Resources::Exists(p));
    }
    // The plain spelling works, which shows that the loads above failed because of how the path
    // was written.
    EXPECT_EQ(Resources::LoadText("a/b"), "inner");
}

TEST_F(ResourcesTest, PrefabBuildsTheTreeWithNestedPrefab) {
    // The nested prefab. Its own layer, scale, component and child let the checks below tell what
    // a copy keeps from what the referring entry replaces.
    Write("Prefab/Marker.json", R"({
        "name": "Marker", "layer": "Map", "scale": [2, 2, 2],
        "components": [{"type": "ResTestCollider", "radius": 0.5}],
        "children": [{"name": "Ring"}]
    })");
    // Has no "name", so the object is named after the file. The layer can be given by name or by
    // number, and a vector as a list or as an object with x, y and z.
    Write("Prefab/Airport/Airport1.json", R"({
        "layer": "Airport", "tag": "Plane", "position": [1, 2, 3], "rotation": [0, 0, 90],
        "components": [{"type": "ResTestCollider", "radius": 1.5}, {"type": "ResTestCounter", "count": 4}],
        "children": [
            {"name": "Label", "active": false, "layer": 5, "position": [0, 1.2],
             "children": [{"name": "Text", "scale": {"x": 3, "y": 3, "z": 1}}]},
            {"prefab": "Prefab/Marker", "name": "Pin", "position": [4, 0, 0],
             "components": [{"type": "ResTestCounter", "count": 9}],
             "children": [{"name": "Extra"}]},
            {"prefab": "Prefab/Marker"}
        ]
    })");
    const GameObject* t = Resources::LoadPrefab("Prefab/Airport/Airport1");
    ASSERT_NE(t, nullptr);
    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() is valid.
    EXPECT_TRUE(Resources::LastProblems().empty()) << Resources::LastProblems().front();
    // What the loader returns is a template outside any scene. Objects for play are made from it
    // with Instantiate.
    EXPECT_FALSE(t->IsInScene());
    EXPECT_EQ(t->name(), "Airport1");
    EXPECT_EQ(t->layer(), 8);
    EXPECT_EQ(t->tag(), "Plane");
    EXPECT_EQ(t->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(t->transform().localEulerAngles(), (Vector3{0, 0, 90}));
    ASSERT_NE(t->GetComponent<ResTestCollider>(), nullptr);
    EXPECT_EQ(t->GetComponent<ResTestCollider>()->radius, 1.5f);
    EXPECT_EQ(t->GetComponent<ResTestCounter>()->count, 4);
    EXPECT_EQ(t->GetComponent<ResTestCounter>()->gameObject(), t);

    ASSERT_EQ(t->children().size(), 3u);
    const GameObject* label = t->Find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(label->layer(), 5);
    // The file gives two numbers, [0, 1.2]; z is filled in as 0.
    EXPECT_EQ(label->transform().localPosition(), (Vector3{0, 1.2f, 0}));
    ASSERT_NE(t->Find("Label/Text"), nullptr);
    EXPECT_EQ(t->Find("Label/Text")->transform().localScale(), (Vector3{3, 3, 1}));

    // The nested copy keeps its own members unless the entry overrides them,
    // and the entry's components and children come after its own.
    const GameObject* pin = t->children()[1].get();
    EXPECT_EQ(pin->name(), "Pin");
    // Layer 9 is "Map" from the marker's own file. The parent's layer, 8, is not passed down.
    EXPECT_EQ(pin->layer(), 9);
    EXPECT_EQ(pin->transform().localPosition(), (Vector3{4, 0, 0}));
    EXPECT_EQ(pin->transform().localScale(), (Vector3{2, 2, 2}));
    // One component from the marker itself and one added by the entry. The marker's own is not
    // replaced.
    ASSERT_EQ(pin->components().size(), 2u);
    EXPECT_EQ(pin->GetComponent<ResTestCollider>()->radius, 0.5f);
    EXPECT_EQ(pin->GetComponent<ResTestCounter>()->count, 9);
    ASSERT_EQ(pin->children().size(), 2u);
    EXPECT_EQ(pin->children()[0]->name(), "Ring");
    EXPECT_EQ(pin->children()[1]->name(), "Extra");
    EXPECT_EQ(t->children()[2]->name(), "Marker");
    EXPECT_EQ(t->children()[2]->children().size(), 1u);
    // Overrides went to the copy, not to the cached nested template.
    EXPECT_EQ(Resources::LoadPrefab("Prefab/Marker")->name(), "Marker");
    // Still one child, Ring: the "Extra" added for Pin did not leak into the shared template.
    EXPECT_EQ(Resources::LoadPrefab("Prefab/Marker")->children().size(), 1u);

    // Instantiate makes a separate copy of the whole tree, nested parts included, and the cached
    // template stays out of the scene.
    GameObject* live = Engine::Get().scene().Instantiate(*t);
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live, t);
    EXPECT_TRUE(live->IsInScene());
    ASSERT_NE(live->Find("Pin/Extra"), nullptr);
    EXPECT_EQ(live->Find("Pin")->GetComponent<ResTestCounter>()->count, 9);
    EXPECT_FALSE(t->IsInScene());
}

TEST_F(ResourcesTest, PrefabReferenceCyclesAreCutAndReported) {
    // Loading A builds B, whose first child asks for A again. That reference is cut: an object
    // named A stays in its place without children, and the siblings KeepB and KeepA still load.
    Write("Prefab/A.json", R"({"children": [{"prefab": "Prefab/B"}, {"name": "KeepA"}]})");
    Write("Prefab/B.json", R"({"children": [{"prefab": "Prefab/A"}, {"name": "KeepB"}]})");
    Write("Prefab/Self.json", R"({"children": [{"prefab": "Prefab/Self", "name": "Again"}]})");

    const GameObject* a = Resources::LoadPrefab("Prefab/A");
    ASSERT_NE(a, nullptr);
    // The message names the file that holds the bad entry, then the object's place in the tree,
    // then the chain of references that closes the loop. That is why it starts with Prefab/B
    // although Prefab/A was requested.
    EXPECT_EQ(Resources::LastProblems(),
              (std::vector<std::string>{"Prefab/B: B/A: prefab reference cycle Prefab/A -> Prefab/B -> Prefab/A"}));
    ASSERT_NE(a->Find("B/KeepB"), nullptr);
    ASSERT_NE(a->Find("KeepA"), nullptr);
    ASSERT_NE(a->Find("B/A"), nullptr);
    EXPECT_TRUE(a->Find("B/A")->children().empty());

    const GameObject* self = Resources::LoadPrefab("Prefab/Self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(Resources::LastProblems(),
              (std::vector<std::string>{"Prefab/Self: Self/Again: prefab reference cycle Prefab/Self -> Prefab/Self"}));
    // Even a cut reference keeps the name given by its entry, here "Again".
    EXPECT_TRUE(self->Find("Again")->children().empty());
}

TEST_F(ResourcesTest, FilesThatAreNotJsonObjectsDoNotLoad) {
    // Three ways to be unusable: JSON that stops in the middle, valid JSON whose top level is a
    // list, and text that is not JSON at all.
    Write("Prefab/Broken.json", R"({"name": "Broken", "children": [)");
    Write("Prefab/List.json", R"([{"name": "x"}])");
    Write("Material/Broken.json", "{color}");
    EXPECT_EQ(Resources::LoadPrefab("Prefab/Broken"), nullptr);
    ASSERT_EQ(Resources::LastProblems().size(), 1u);
    // Just the start is compared, since the rest of the message comes from the JSON parser.
    EXPECT_TRUE(Resources::LastProblems()[0].starts_with("Prefab/Broken: ")) << Resources::LastProblems()[0];
    EXPECT_EQ(Resources::LoadPrefab("Prefab/List"), nullptr);
    EXPECT_EQ(Resources::LastProblems(), (std::vector<std::string>{"Prefab/List: the file must hold one object"}));
    EXPECT_EQ(Resources::LoadMaterial("Material/Broken"), nullptr);
    EXPECT_EQ(Warnings().size(), 3u);

    // Known broken: not read (or logged) again.
    EXPECT_EQ(Resources::LoadPrefab("Prefab/Broken"), nullptr);
    // The failure is remembered together with its problem, so a later caller still learns the
    // reason while the warning count stays at three.
    EXPECT_EQ(Resources::LastProblems().size(), 1u);
    EXPECT_EQ(Warnings().size(), 3u);
}

TEST_F(ResourcesTest, ProblemsAreReportedAndTheRestStillLoads) {
    // Nearly every entry has one mistake. The prefab must load anyway, with a message per mistake
    // and defaults where a value could not be used.
    Write("Prefab/Messy.json", R"({
        "name": "Root", "layer": "NoSuchLayer", "tag": "NoSuchTag", "colour": 1,
        "components": [{"type": "NoSuchComponent"}, {"radius": 2}, {"type": "ResTestCollider", "radius": 2},
                       {"type": "ResTestCounter", "count": "four"}],
        "children": [{"name": "Ok", "position": "here", "active": 1}, {"prefab": "Prefab/Gone"}, 7]
    })");
    const GameObject* t = Resources::LoadPrefab("Prefab/Messy");
    ASSERT_NE(t, nullptr);
    // The order is part of the check: an object's unknown members first, then its layer, tag and
    // components, then its children one by one.
    const std::vector<std::string> expected = {
        "Prefab/Messy: Root: unknown member \"colour\"",
        "Prefab/Messy: Root: unknown layer \"NoSuchLayer\"",
        "Prefab/Messy: Root: unknown tag \"NoSuchTag\"",
        "Prefab/Messy: Root: unknown component type \"NoSuchComponent\"",
        "Prefab/Messy: Root: a component entry needs a \"type\"",
        "Prefab/Messy: Root: ResTestCounter fields: [json.exception.type_error.302] type must be number, but is "
        "string",
        "Prefab/Messy: Root/Ok: \"active\" must be true or false",
        "Prefab/Messy: Root/Ok: \"position\" must be [x, y, z]",
        "Prefab/Messy: Root/Gone: prefab \"Prefab/Gone\" not found",
        "Prefab/Messy: Root: a child entry must be an object",
    };
    EXPECT_EQ(Resources::LastProblems(), expected);
    // Each problem is also logged as a warning, with the same text and in the same order.
    EXPECT_EQ(Warnings(), expected);

    EXPECT_EQ(t->layer(), 0);
    // An unknown tag is reported but kept, whereas the unknown layer falls back to 0.
    EXPECT_EQ(t->tag(), "NoSuchTag");
    EXPECT_EQ(t->GetComponent<ResTestCollider>()->radius, 2.0f);
    // The component stays attached although its LoadFields threw; it simply keeps its default
    // count.
    EXPECT_NE(t->GetComponent<ResTestCounter>(), nullptr);
    // The missing prefab still leaves an object, named after the last part of its path. The bare 7
    // creates nothing, so three entries give two children.
    ASSERT_EQ(t->children().size(), 2u);
    EXPECT_TRUE(t->Find("Ok")->activeSelf());
    EXPECT_EQ(t->Find("Ok")->transform().localPosition(), Vector3::Zero());
    EXPECT_NE(t->Find("Gone"), nullptr);

    // A cached prefab keeps its problems for later callers without logging them again.
    Resources::LoadPrefab("Prefab/Messy");
    EXPECT_EQ(Resources::LastProblems(), expected);
    EXPECT_EQ(Warnings().size(), expected.size());
}

TEST_F(ResourcesTest, SpriteSizeComesFromThePngHeader) {
    Write("Atlas/UI/coin_02.png", Png(37, 5));
    // A JSON file beside the image, with the same name, gives the part of the image to use.
    Write("Atlas/UI/coin_02.json", R"({"source": [2, 3, 16, 4]})");
    Write("Atlas/UI/plain.png", Png(640, 1136));
    // Long enough to hold a PNG header, so it must be rejected by its signature; the next file
    // starts like a PNG but is too short.
    Write("Atlas/UI/fake.png", "GIF89a not a png at all, but long enough");
    Write("Atlas/UI/short.png", std::string("\x89PNG", 4));

    const Sprite* coin = Resources::LoadSprite("Atlas/UI/coin_02");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 37);
    EXPECT_EQ(coin->height, 5);
    EXPECT_EQ(coin->source, (Rect{2, 3, 16, 4}));
    EXPECT_EQ(coin->resourcePath, "Atlas/UI/coin_02");
    // filePath is the real file with its extension, while resourcePath keeps the form used for
    // loading.
    EXPECT_EQ(coin->filePath, (root_ / "Atlas/UI/coin_02.png").string());
    EXPECT_GE(coin->id, 0);

    const Sprite* plain = Resources::LoadSprite("Atlas/UI/plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->width, 640);
    EXPECT_EQ(plain->height, 1136);
    // With no JSON beside it, the source rectangle stays at its default.
    EXPECT_EQ(plain->source, Rect{});

    for (const char* bad : {"Atlas/UI/fake", "Atlas/UI/short"}) {
        EXPECT_EQ(Resources::LoadSprite(bad), nullptr) << bad;
        EXPECT_EQ(Resources::LastProblems(), (std::vector<std::string>{std::string(bad) + ": not a PNG image"}));
    }
}

TEST_F(ResourcesTest, WavLengthComesFromItsHeader) {
    // Length is data bytes over bytes per second: 6000 / (8000 * 1 * 1) = 0.75, and for the stereo
    // file 44100 / (22050 * 2 * 2) = 0.5.
    Write("Sound/mono.wav", Wav(8000, 1, 8, 6000));       // 0.75 s
    Write("Sound/stereo.wav", Wav(22050, 2, 16, 44100));  // 0.5 s
    // The header claims almost 4 GB but 4000 bytes follow. The length must come from what is
    // there: 4000 / 8000 = 0.5.
    Write("Sound/cut.wav", Wav(8000, 1, 8, 4000, 0xffffffffu));  // recording cut off at 0.5 s
    Write("Sound/music.ogg", "OggS");
    Write("Sound/junk.wav", "not riff");
    EXPECT_FLOAT_EQ(Resources::LoadAudioClip("Sound/mono")->length, 0.75f);
    EXPECT_FLOAT_EQ(Resources::LoadAudioClip("Sound/stereo")->length, 0.5f);
    EXPECT_FLOAT_EQ(Resources::LoadAudioClip("Sound/cut")->length, 0.5f);
    // Zero stands for a length that is not known: the header is read for WAV files, not for .ogg.
    EXPECT_EQ(Resources::LoadAudioClip("Sound/music")->length, 0.0f);
    const AudioClip* junk = Resources::LoadAudioClip("Sound/junk");
    // Unlike a bad image, an unreadable sound still gives a clip, with length 0 and a reported
    // problem.
    ASSERT_NE(junk, nullptr);
    EXPECT_EQ(junk->length, 0.0f);
    EXPECT_EQ(Resources::LastProblems(), (std::vector<std::string>{"Sound/junk: not a readable WAV file"}));
}

TEST_F(ResourcesTest, MaterialProblemsKeepDefaults) {
    // Looking up a missing sprite directly is silent, but a material that names one reports it as
    // its own problem.
    Write("Material/Odd.json", R"({"color": "red", "sprite": "Atlas/None", "shine": 1})");
    Write("Material/Half.json", R"({"color": "#FF000080"})");
    const Material* odd = Resources::LoadMaterial("Material/Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->color, Color::White());
    EXPECT_EQ(odd->sprite, nullptr);
    EXPECT_EQ(Resources::LastProblems(), (std::vector<std::string>{"Material/Odd: \"color\" must be \"#RRGGBBAA\"",
                                                                   "Material/Odd: sprite \"Atlas/None\" not found",
                                                                   "Material/Odd: unknown member \"shine\""}));
    EXPECT_EQ(Resources::LoadMaterial("Material/Half")->color, Color::FromBytes(255, 0, 0, 128));
}

TEST_F(ResourcesTest, LayerTableNamesLayersAndTags) {
    EXPECT_EQ(Layers::NameToLayer("Airport"), 8);
    EXPECT_EQ(Layers::NameToLayer("Plane"), 12);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);  // engine default kept
    EXPECT_TRUE(Layers::IsTag("Plane"));
    EXPECT_TRUE(Layers::IsTag("MainCamera"));

    // Three entries cannot be used: "x" is not a number, 40 is not a valid layer and 5 is not a
    // string. The good ones beside them still take effect, although the call returns false.
    Write("Settings/layers.json", R"({"layers": {"x": "Bad", "40": "Far", "3": "Ok"}, "tags": ["T", 5]})");
    EXPECT_FALSE(Resources::LoadLayerTable());
    EXPECT_EQ(Resources::LastProblems().size(), 3u);
    EXPECT_EQ(Layers::NameToLayer("Ok"), 3);
    // -1 is the answer for a name that no layer has. A new table replaces the names of the old one
    // and does not add to them.
    EXPECT_EQ(Layers::NameToLayer("Airport"), -1);  // the old table is gone
    EXPECT_TRUE(Layers::IsTag("T"));
    EXPECT_FALSE(Layers::IsTag("Plane"));
}

TEST_F(ResourcesTest, ShippedLayerTable) {
    // SetRoot reads this root's own table, which replaces the one the fixture installed.
    Resources::SetRoot(AR_RESOURCES_DIR);
    EXPECT_TRUE(Resources::LastProblems().empty());
    const std::pair<const char*, int> layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                                  {"Water", 4},   {"UI", 5},            {"Airport", 8},
                                                  {"Map", 9},     {"Line", 10},         {"UpgradeUI", 11},
                                                  {"Plane", 12},  {"Area", 13},
                                                  {"AreaUI", 14}, {"GainUI", 15}};
    for (auto [name, index] : layers) EXPECT_EQ(Layers::NameToLayer(name), index) << name;
    // A vector comparison, so the order of the tags is checked as well as the names.
    EXPECT_EQ(Layers::Tags(), (std::vector<std::string>{"Untagged", "MainCamera", "Plane", "Airport", "Map"}));
}

TEST_F(ResourcesTest, ListsEveryLoadableResourcePath) {
    Write("refdata/area.txt", "x");
    Write("Prefab/Airport/Airport1.json", "{}");
    Write("Atlas/UI/coin.png", Png(2, 2));
    // Belongs to the sprite beside it and must not be listed as a resource of its own.
    Write("Atlas/UI/coin.json", R"({"source":[0,0,1,1]})");
    Write("Sound/click.wav", Wav(8000, 1, 8, 8));
    // Shares its path with the .wav, so the path may appear just once.
    Write("Sound/click.ogg", "OggS");
    Write("Font/DejaVuSans.ttf", "font");
    Write("README-format.md", "# doc");
    Write(".hidden/x.txt", "x");
    // Sorted by byte value, which puts upper-case names ahead of "refdata". Settings/layers comes
    // from the fixture. The font, the .md file and the hidden directory do not appear.
    EXPECT_EQ(Resources::ListResourcePaths(),
              (std::vector<std::string>{"Atlas/UI/coin", "Prefab/Airport/Airport1", "Settings/layers", "Sound/click",
                                        "refdata/area"}));
    int sprites = 0, fonts = 0;
    for (auto& e : Resources::ListResources()) {
        // Adds a bool to an int, so each match counts as one.
        sprites += e.kind == ResourceKind::Sprite;
        fonts += e.kind == ResourceKind::Font && e.path == "Font/DejaVuSans";
        EXPECT_FALSE(e.kind == ResourceKind::Json && e.path == "Atlas/UI/coin");
    }
    EXPECT_EQ(sprites, 1);
    EXPECT_EQ(fonts, 1);
    EXPECT_EQ(Resources::FontPath(), (root_ / "Font/DejaVuSans.ttf").string());
}

TEST_F(ResourcesTest, FontFallsBackToTheSystemFont) {
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The fixture's root holds no font. The answer then depends on the machine, so the test
    // accepts either result: the system font where it is installed, an empty path where it is not.
    EXPECT_EQ(Resources::FontPath(), fs::exists(system) ? system.string() : std::string());
}

}  // namespace

// What ships must load cleanly: sounds with a known length, sprites with a
// size, materials and the layer table without problems. (Prefabs and layouts
// need the game's components and are checked by the game's resource test.)
TEST_F(ResourcesTest, ShippedMediaLoadWithoutProblems) {
    Resources::SetRoot(AR_RESOURCES_DIR);
    // Counts the resources that were really loaded, because a loop over an empty listing would
    // pass without checking anything.
    int loaded = 0;
    for (const auto& e : Resources::ListResources()) {
        SCOPED_TRACE(e.path);
        if (e.kind == ResourceKind::Audio) {
            const AudioClip* clip = Resources::LoadAudioClip(e.path);
            ASSERT_NE(clip, nullptr);
            // An .ogg clip has length 0 even when it is fine, so the length is checked for .wav
            // files alone.
            if (clip->filePath.ends_with(".wav")) {
                EXPECT_GT(clip->length, 0.0f);
            }
        } else if (e.kind == ResourceKind::Sprite) {
            const Sprite* sprite = Resources::LoadSprite(e.path);
            ASSERT_NE(sprite, nullptr);
            EXPECT_GT(sprite->width, 0);
        } else if (e.kind == ResourceKind::Json && e.path.starts_with("Material/")) {
            EXPECT_NE(Resources::LoadMaterial(e.path), nullptr);
        } else {
            // Nothing was loaded for this entry, so the problems seen below would belong to an
            // earlier load, and it must not count as loaded.
            continue;
        }
        // Has to follow the load directly, since the list describes just the most recent one.
        EXPECT_TRUE(Resources::LastProblems().empty());
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}
