/*
 * Turns a resource path into a cached object: the file under the root is read on first use, and
 * later calls are answered from maps in one shared State. The prefab, sprite, material and sound
 * loaders clear the last problem list, refuse a malformed path, look in their cache, then read the
 * file and store an entry even if its content proved unusable. Prefabs and materials reach nested
 * prefabs and sprites through internal entry functions, which let the nested problems travel up to
 * the caller. Raw pointers handed out belong to the caches and hold good until ClearCache, which
 * SetRoot runs before switching folders.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/json/CompactJson.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/resources/PrefabBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/services/AudioClip.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Problems = std::vector<std::string>;

template <class T>
struct Cached {
    // Null: the file exists but could not be used. Shared, so that an object
    // pool can keep a template without a copy of its own.
    std::shared_ptr<T> value;
    // Kept with the value so that a cache hit can report the same problems as the first read.
    Problems problems;
};

// std::less<> lets find() take a string_view without building a string. Map nodes never move on
// insert, so pointers to entries survive later loads.
template <class T>
using CacheMap = std::map<std::string, Cached<T>, std::less<>>;

struct State {
    std::string root;
    // Separate from `root`, so that the default folder is looked up only once and SetRoot can mark
    // its own choice as final.
    bool rootResolved = false;
    bool layersLoaded = false;
    // Plain strings rather than Cached entries, since reading a text collects no problems.
    std::map<std::string, std::string, std::less<>> texts;
    CacheMap<GameObject> prefabs;
    CacheMap<Sprite> sprites;
    CacheMap<Material> materials;
    CacheMap<AudioClip> clips;
    Problems lastProblems;
    // Prefabs being built right now, outermost first: the cycle guard.
    std::vector<std::string> building;
    // Ids stay unique across ClearCache: the backend keys its textures and sounds by them.
    int nextSpriteId = 1;
    int nextClipId = 1;
};

// Built on first use, so other static initialisers may already load resources. Nothing here takes
// a lock; calls from several threads must be serialised by the callers.
State& S() {
    static State s;
    return s;
}

// Follows the Linux link to the running binary. If the link can't be read or has no folder beside
// it, the result is relative to the working directory.
std::string DefaultRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path next = exe.parent_path() / "resources";
        if (fs::is_directory(next, ec)) return next.string();
    }
    return "resources";
}

// Appends the extension instead of replacing one, so "a.b" with ".json" gives "a.b.json". Check
// the path with IsValidPath first: joining an absolute path would discard the root.
fs::path FileOf(std::string_view path, std::string_view ext) {
    return fs::path(Resources::Root()) / (std::string(path) + std::string(ext));
}

// The error_code overload turns a failed lookup into false instead of an exception.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<std::string> ReadFile(const fs::path& p) {
    // Rules out directories, which a stream may open without complaint on Linux.
    if (!IsFile(p)) return std::nullopt;
    // Read whole in one go: the level prefab is over half a megabyte.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the file size; -1 signals failure.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    // An empty file yields an empty string, which callers can tell from a missing one.
    if (size > 0 && !in.read(data.data(), size)) return std::nullopt;
    return data;
}

// Logs the problem and adds it to the list of the resource being read.
void AddProblem(Problems& problems, std::string text) {
    Log::Warning(text);
    problems.push_back(std::move(text));
}

// The parsed document, or discarded (with the parser's reason reported).
json ParseJson(const std::string& text, std::string_view path, Problems& problems) {
    // Parsing with exceptions off gives a discarded value on failure. The second parse below takes
    // the original text, so the position in its message refers to the file as written.
    json j = json::parse(jsonf::CompactJson(text), nullptr, false);
    if (j.is_discarded()) {
        std::string why = "not valid JSON";
        try {
            // Parsed again only to learn where and why it fails.
            [[maybe_unused]] const json again = json::parse(text);
        } catch (const json::parse_error& e) {
            why = e.what();
        }
        AddProblem(problems, fmt::format("{}: {}", path, why));
    }
    return j;
}

// LoadLayerTable overwrites lastProblems, so a caller in the middle of a load must gather its own
// problems elsewhere.
void EnsureLayers() {
    if (!S().layersLoaded) Resources::LoadLayerTable();
}

// Each byte is widened to uint32_t before shifting; a plain int would overflow for a top byte of
// 0x80 or more. Bytes 00 00 01 00 give 256.
uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Width and height from the signature and IHDR chunk that open every PNG.
bool ReadPngSize(const fs::path& file, int& width, int& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[24];
    std::ifstream in(file, std::ios::binary);
    // 24 bytes cover the 8 of the signature, 4 each for chunk length and type, then 4 each for
    // width and height.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head)) return false;
    // An IHDR body is 13 bytes long, so any other length means the header can't be trusted.
    if (BigEndian32(head + 8) != 13 || !std::equal(head + 12, head + 16, "IHDR")) return false;
    const uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
    // The upper bound keeps both casts to int in range.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Seconds of sound in a RIFF/WAVE file: the data chunk's size over the byte
// rate of its "fmt " chunk. False when the file is not a readable WAV.
bool ReadWavLength(const std::string& data, float& seconds) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) return false;
    uint32_t byteRate = 0;
    size_t at = 12;
    // Needs a whole 8-byte chunk header, which also keeps `body` at or below n, so n - body can't
    // wrap.
    while (at + 8 <= n) {
        const std::string_view id(data.data() + at, 4);
        // Held in 64 bits so that adding the padding byte to 0xffffffff doesn't wrap to zero and
        // stall the walk.
        const uint64_t size = LittleEndian32(p + at + 4);
        const size_t body = at + 8;
        // The byte rate sits 8 bytes into the body, after the format tag, channel count and sample
        // rate.
        if (id == "fmt " && size >= 16 && body + 16 <= n) byteRate = LittleEndian32(p + body + 8);
        if (id == "data") {
            // Also catches a data chunk that comes before the format chunk, and avoids dividing by
            // zero.
            if (byteRate == 0) return false;
            // A recorder that never finished leaves a size larger than the file.
            const uint64_t available = std::min<uint64_t>(size, n - body);
            seconds = static_cast<float>(static_cast<double>(available) / byteRate);
            return true;
        }
        // A chunk of 5 bytes advances by 6, one of 6 bytes by 6.
        at = body + static_cast<size_t>(size + (size & 1));  // chunks are padded to even sizes
    }
    return false;
}

Cached<GameObject>* LoadPrefabEntry(std::string_view path, Problems& outer);

// Called back by the builder for a prefab inside another. The pointer returned is borrowed from
// the cache; a failure comes back as text for the builder.
PrefabBuilder::Nested LoadNestedPrefab(std::string_view path, Problems& problems) {
    State& s = S();
    if (!Resources::IsValidPath(path)) return {nullptr, fmt::format("refused prefab path \"{}\"", path)};
    // Must come before LoadPrefabEntry: a prefab enters the cache only once it is built, so a
    // cycle would otherwise recurse without end. If A holds B and B holds A, the message ends in
    // "A -> B -> A".
    if (std::find(s.building.begin(), s.building.end(), path) != s.building.end()) {
        std::string chain;
        for (auto& p : s.building) chain += p + " -> ";
        return {nullptr, fmt::format("prefab reference cycle {}{}", chain, path)};
    }
    Cached<GameObject>* nested = LoadPrefabEntry(path, problems);
    if (!nested) return {nullptr, fmt::format("prefab \"{}\" not found", path)};
    if (!nested->value) return {nullptr, fmt::format("prefab \"{}\" could not be loaded", path)};
    return {nested->value.get(), {}};
}

// The cache entry for the prefab (built now if needed), nullptr when there is
// no such file. The entry's problems (and a nested prefab's) are added to `outer`.
Cached<GameObject>* LoadPrefabEntry(std::string_view path, Problems& outer) {
    State& s = S();
    if (auto it = s.prefabs.find(path); it != s.prefabs.end()) {
        outer.insert(outer.end(), it->second.problems.begin(), it->second.problems.end());
        return &it->second;
    }
    const auto text = ReadFile(FileOf(path, ".json"));
    if (!text) return nullptr;

    // Local until finished. The builder's callbacks refer to it, and the builder is gone before
    // the entry is moved into the cache.
    Cached<GameObject> entry;
    const json doc = ParseJson(*text, path, entry.problems);
    if (!doc.is_discarded()) {
        EnsureLayers();
        // Pushed and popped around Build, so the list holds just the chain of prefabs still open.
        // The same prefab used twice side by side is therefore no cycle.
        s.building.emplace_back(path);
        PrefabBuilder builder(
            std::string(path),
            [&entry](std::string_view nested) { return LoadNestedPrefab(nested, entry.problems); },
            [&entry](std::string t) { AddProblem(entry.problems, std::move(t)); });
        entry.value = builder.Build(doc);
        s.building.pop_back();
    }
    outer.insert(outer.end(), entry.problems.begin(), entry.problems.end());
    // Broken JSON is stored too, with a null value, so the file isn't parsed again until the cache
    // is dropped. A missing file was not stored and is looked for on each call.
    return &s.prefabs.emplace(std::string(path), std::move(entry)).first->second;
}

// Leaves lastProblems alone, so that LoadMaterial can use it and merge the problems itself.
Cached<Sprite>* LoadSpriteEntry(std::string_view path) {
    State& s = S();
    if (auto it = s.sprites.find(path); it != s.sprites.end()) return &it->second;
    const fs::path file = FileOf(path, ".png");
    if (!IsFile(file)) return nullptr;

    Cached<Sprite> entry;
    auto sprite = std::make_unique<Sprite>();
    sprite->resourcePath = std::string(path);
    sprite->filePath = file.string();
    if (!ReadPngSize(file, sprite->width, sprite->height)) {
        AddProblem(entry.problems, fmt::format("{}: not a PNG image", path));
    } else {
        // An id is taken only for an image whose header could be read.
        sprite->id = s.nextSpriteId++;
        if (const auto side = ReadFile(FileOf(path, ".json"))) {
            const json doc = ParseJson(*side, path, entry.problems);
            const auto* src = doc.is_discarded() ? nullptr : jsonf::Member(doc, "source");
            // A bad or absent rectangle is reported, but the sprite stays usable with its default
            // source. Invalid JSON was already reported by ParseJson and gets no second message.
            if (src && src->is_array() && src->size() == 4 &&
                std::all_of(src->begin(), src->end(), [](const json& v) { return v.is_number(); })) {
                sprite->source = {(*src)[0].get<float>(), (*src)[1].get<float>(), (*src)[2].get<float>(),
                                  (*src)[3].get<float>()};
            } else if (!doc.is_discarded()) {
                AddProblem(entry.problems, fmt::format("{}: \"source\" must be [x, y, width, height]", path));
            }
        }
        entry.value = std::move(sprite);
    }
    return &s.sprites.emplace(std::string(path), std::move(entry)).first->second;
}

}  // namespace

// The order matters: LoadLayerTable finds its file through Root(), so the new folder must be set
// and marked resolved before it. Its problems remain readable in LastProblems afterwards.
void Resources::SetRoot(std::string dir) {
    ClearCache();
    State& s = S();
    s.root = dir.empty() ? DefaultRoot() : std::move(dir);
    s.rootResolved = true;
    LoadLayerTable();
}

// The reference is to shared state; its content changes with the next SetRoot.
const std::string& Resources::Root() {
    State& s = S();
    if (!s.rootResolved) {
        s.root = DefaultRoot();
        s.rootResolved = true;
    }
    return s.root;
}

// Checks the text alone and never touches the disk. "ui/Win" passes; "ui//Win", "ui/" and "../ui"
// fail on a segment.
bool Resources::IsValidPath(std::string_view path) {
    // A backslash separates folders on some platforms, and a NUL would cut the name short in
    // system calls.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        // After a trailing slash the rest is empty, which the next test refuses.
        const auto seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Returns a copy, so the text outlives the cache. Missing files are not remembered and may appear
// later.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    State& s = S();
    s.lastProblems.clear();
    if (!IsValidPath(path)) return std::nullopt;
    if (auto it = s.texts.find(path); it != s.texts.end()) return it->second;
    auto text = ReadFile(FileOf(path, ".txt"));
    // Lets a caller name a file with its own extension.
    if (!text) text = ReadFile(FileOf(path, ""));
    if (!text) return std::nullopt;
    // Editors on some systems start UTF-8 files with a byte order mark; the tables never mean it.
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return s.texts.emplace(std::string(path), std::move(*text)).first->second;
}

// The temporary shared pointer ends here, but the cache still holds the template.
const GameObject* Resources::LoadPrefab(std::string_view path) { return SharePrefab(path).get(); }

std::shared_ptr<const GameObject> Resources::SharePrefab(std::string_view path) {
    State& s = S();
    s.lastProblems.clear();
    if (!IsValidPath(path)) return nullptr;
    // Gathered locally because building may load the layer table, which resets lastProblems. They
    // are published once the load is done.
    Problems problems;
    const Cached<GameObject>* entry = LoadPrefabEntry(path, problems);
    s.lastProblems = std::move(problems);
    // Null for a missing file as well as a broken one; only the broken one leaves problems behind.
    return entry ? entry->value : nullptr;
}

const Sprite* Resources::LoadSprite(std::string_view path) {
    State& s = S();
    s.lastProblems.clear();
    if (!IsValidPath(path)) return nullptr;
    const Cached<Sprite>* entry = LoadSpriteEntry(path);
    if (!entry) return nullptr;
    s.lastProblems = entry->problems;
    return entry->value.get();
}

// Faulty members are reported one by one and the material is still returned with defaults in their
// place. Only invalid JSON or a document that is no object gives null.
const Material* Resources::LoadMaterial(std::string_view path) {
    State& s = S();
    s.lastProblems.clear();
    if (!IsValidPath(path)) return nullptr;
    if (auto it = s.materials.find(path); it != s.materials.end()) {
        s.lastProblems = it->second.problems;
        return it->second.value.get();
    }
    const auto text = ReadFile(FileOf(path, ".json"));
    if (!text) return nullptr;

    Cached<Material> entry;
    const json doc = ParseJson(*text, path, entry.problems);
    if (!doc.is_discarded() && !doc.is_object()) {
        AddProblem(entry.problems, fmt::format("{}: the file must hold one object", path));
    } else if (!doc.is_discarded()) {
        auto mat = std::make_unique<Material>();
        // "Material/Track_blue" is named "Track_blue"; a path without a slash is the name itself.
        const auto slash = path.rfind('/');
        mat->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
        if (const auto* c = jsonf::Member(doc, "color")) {
            Color parsed;
            // `parsed` is only a test of the syntax; ColorOf below reads the value that is used.
            const bool hex = c->is_string() && jsonf::ParseHexColor(c->get<std::string>(), parsed);
            const bool floats = c->is_array() && (c->size() == 3 || c->size() == 4) &&
                                std::all_of(c->begin(), c->end(), [](const json& v) { return v.is_number(); });
            if (hex || floats) {
                mat->color = jsonf::ColorOf(doc, "color", mat->color);
            } else {
                AddProblem(entry.problems, fmt::format("{}: \"color\" must be \"#RRGGBBAA\"", path));
            }
        }
        if (const auto* sp = jsonf::Member(doc, "sprite")) {
            if (sp->is_string() && IsValidPath(sp->get<std::string>())) {
                const Cached<Sprite>* sprite = LoadSpriteEntry(sp->get<std::string>());
                // Copied so that the material's cached entry also tells what was wrong with its
                // sprite.
                if (sprite) entry.problems.insert(entry.problems.end(), sprite->problems.begin(), sprite->problems.end());
                if (sprite && sprite->value) {
                    // Borrowed from the sprite cache. ClearCache drops sprites and materials
                    // together, so neither cache is refilled without the other.
                    mat->sprite = sprite->value.get();
                } else {
                    AddProblem(entry.problems,
                               fmt::format("{}: sprite \"{}\" not found", path, sp->get<std::string>()));
                }
            } else {
                AddProblem(entry.problems, fmt::format("{}: \"sprite\" must be a resource path", path));
            }
        }
        // Reports likely typing errors. Keys starting with "//" serve as comments in the JSON and
        // are passed over.
        for (const auto& [key, value] : doc.items())
            if (key != "color" && key != "sprite" && !key.starts_with("//"))
                AddProblem(entry.problems, fmt::format("{}: unknown member \"{}\"", path, key));
        entry.value = std::move(mat);
    }
    // Copied before the next line moves the entry away.
    s.lastProblems = entry.problems;
    return s.materials.emplace(std::string(path), std::move(entry)).first->second.value.get();
}

// Unlike a sprite, a clip is returned even when its WAV header can't be read: the problem is
// recorded and the length keeps its default.
const AudioClip* Resources::LoadAudioClip(std::string_view path) {
    State& s = S();
    s.lastProblems.clear();
    if (!IsValidPath(path)) return nullptr;
    if (auto it = s.clips.find(path); it != s.clips.end()) {
        s.lastProblems = it->second.problems;
        return it->second.value.get();
    }
    // With both files present the WAV wins.
    fs::path file = FileOf(path, ".wav");
    const bool wav = IsFile(file);
    if (!wav) file = FileOf(path, ".ogg");
    if (!IsFile(file)) return nullptr;

    Cached<AudioClip> entry;
    auto clip = std::make_unique<AudioClip>();
    clip->id = s.nextClipId++;
    clip->resourcePath = std::string(path);
    clip->filePath = file.string();
    if (wav) {
        const auto data = ReadFile(file);
        if (!data || !ReadWavLength(*data, clip->length))
            AddProblem(entry.problems, fmt::format("{}: not a readable WAV file", path));
    }
    entry.value = std::move(clip);
    s.lastProblems = entry.problems;
    return s.clips.emplace(std::string(path), std::move(entry)).first->second.value.get();
}

std::string Resources::FontPath() {
    const fs::path shipped = fs::path(Root()) / "Font" / "DejaVuSans.ttf";
    if (IsFile(shipped)) return shipped.string();
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (IsFile(system)) return system.string();
    return {};
}

// Asks the disk, not the caches. The empty extension matches a full file name, so
// "Font/DejaVuSans.ttf" can be found while "Font/DejaVuSans" is not.
bool Resources::Exists(std::string_view path) {
    if (!IsValidPath(path)) return false;
    for (const char* ext : {".txt", "", ".json", ".png", ".wav", ".ogg"})
        if (IsFile(FileOf(path, ext))) return true;
    return false;
}

// A reference to the shared list, which the next load overwrites; copy it to keep it.
const std::vector<std::string>& Resources::LastProblems() { return S().lastProblems; }

bool Resources::LoadLayerTable() {
    State& s = S();
    // Set before reading, so a missing or broken table isn't tried again for every prefab.
    s.layersLoaded = true;
    s.lastProblems.clear();
    Layers::ResetDefaults();
    const std::string path = "Settings/layers";
    const auto text = ReadFile(FileOf(path, ".json"));
    if (!text) return false;
    const json doc = ParseJson(*text, path, s.lastProblems);
    if (doc.is_discarded()) return false;
    if (!doc.is_object()) {
        AddProblem(s.lastProblems, fmt::format("{}: the file must hold one object", path));
        return false;
    }
    if (const auto* layers = jsonf::Member(doc, "layers"); layers && layers->is_object()) {
        for (const auto& [key, name] : layers->items()) {
            int index = -1;
            const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            // Comparing `end` demands that the whole key is a number: "8" is accepted, "8x" is
            // not, although its first digit parses.
            if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index >= Layers::kCount ||
                !name.is_string()) {
                AddProblem(s.lastProblems, fmt::format("{}: bad layer entry \"{}\"", path, key));
                // One bad entry doesn't stop the rest.
                continue;
            }
            Layers::Define(index, name.get<std::string>());
        }
    } else if (layers) {
        AddProblem(s.lastProblems, fmt::format("{}: \"layers\" must map numbers to names", path));
    }
    if (const auto* tags = jsonf::Member(doc, "tags"); tags && tags->is_array()) {
        auto& out = Layers::Tags();
        for (const auto& t : *tags) {
            if (!t.is_string()) {
                AddProblem(s.lastProblems, fmt::format("{}: a tag must be text", path));
            } else if (!Layers::IsTag(t.get<std::string>())) {
                out.push_back(t.get<std::string>());
            }
        }
    } else if (tags) {
        AddProblem(s.lastProblems, fmt::format("{}: \"tags\" must be a list", path));
    }
    // False also when just one entry was bad, even though the good ones are in force by now.
    return s.lastProblems.empty();
}

std::vector<ResourceEntry> Resources::ListResources() {
    // Grouping by stem lets the files of one resource be judged together, and the ordered map
    // gives the sorted result.
    std::map<std::string, std::set<std::string>> stems;  // path without extension -> extensions
    std::error_code ec;
    const fs::path root = Root();
    // The error_code forms end the walk on failure instead of throwing; a missing root gives an
    // empty list.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (fileName.starts_with(".")) {
            // Keeps the walk out of hidden folders; skipping the entry alone would still visit
            // what is inside.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        fs::path rel = it->path().lexically_relative(root);
        std::string ext = rel.extension().string();
        // tolower needs a non-negative value, hence the unsigned char.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // "Atlas/UI/coin_02.png" is filed as "Atlas/UI/coin_02" with ".png".
        rel.replace_extension();
        stems[rel.generic_string()].insert(ext);
    }
    std::vector<ResourceEntry> out;
    for (const auto& [path, exts] : stems) {
        const bool png = exts.count(".png") > 0;
        std::set<ResourceKind> kinds;  // "x.wav" and "x.ogg" are one sound
        for (const auto& ext : exts) {
            ResourceKind kind = ResourceKind::Other;
            if (ext == ".txt" || ext.empty()) {
                kind = ResourceKind::Text;
            } else if (ext == ".json") {
                if (png) continue;  // the sprite's rectangle
                kind = ResourceKind::Json;
            } else if (ext == ".png") {
                kind = ResourceKind::Sprite;
            } else if (ext == ".wav" || ext == ".ogg") {
                kind = ResourceKind::Audio;
            } else if (ext == ".ttf" || ext == ".otf") {
                kind = ResourceKind::Font;
            }
            // insert() reports false for a kind already listed under this path.
            if (kinds.insert(kind).second) out.push_back({path, kind});
        }
    }
    return out;
}

std::vector<std::string> Resources::ListResourcePaths() {
    std::vector<std::string> out;
    for (auto& e : ListResources()) {
        if (e.kind == ResourceKind::Font || e.kind == ResourceKind::Other) continue;
        // Entries for one path are neighbours, so comparing with the last one removes all
        // duplicates. A path with .txt and .json has two entries but appears once here.
        if (out.empty() || out.back() != e.path) out.push_back(e.path);
    }
    return out;
}

// The root, the loaded layer table and the id counters stay. Raw pointers from earlier loads
// dangle after this; templates held through SharePrefab live on.
void Resources::ClearCache() {
    State& s = S();
    s.texts.clear();
    s.prefabs.clear();
    s.sprites.clear();
    s.materials.clear();
    s.clips.clear();
    s.lastProblems.clear();
}

}  // namespace engine
