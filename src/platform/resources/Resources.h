// Loads what the game ships under resources/ by resource path (no extension):
// text tables "refdata/area" (.txt), prefabs and window layouts
// "Prefab/Airport/Airport1", "ui/Win_BattleWindow" (.json), materials
// "Material/Track_blue" (.json), sprites "Atlas/UI/coin_02" (.png), sounds
// "Sound/click" (.wav/.ogg). Everything is loaded once and cached; a missing
// resource returns nothing and the caller reports it.
//
// File formats (prefab trees, materials, sprite rectangles, the layer table)
// are described in PrefabBuilder.h and resources/README-format.md.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
struct Sprite;
struct Material;
struct AudioClip;

// What a file under the root is, judged by its extension.
enum class ResourceKind { Text, Json, Sprite, Audio, Font, Other };

struct ResourceEntry {
    std::string path;  // resource path, without extension
    ResourceKind kind = ResourceKind::Other;
};

class Resources {
public:
    // The folder holding the resources. The default is "resources" next to the
    // running binary, else ./resources; an empty `dir` goes back to it.
    // Changing the root drops the cache (earlier pointers become invalid) and
    // reads the layer table of the new root.
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // Resource paths are '/'-separated and relative; absolute paths, "..",
    // "." and empty segments are refused, so nothing outside the root is read.
    static bool IsValidPath(std::string_view path);

    // `<path>.txt`, else the file `<path>` itself. A UTF-8 byte order mark is dropped.
    static std::optional<std::string> LoadText(std::string_view path);
    // A detached template object tree (never in the scene); Instantiate copies it.
    // `<path>.json`; nullptr when missing or not valid JSON.
    static const GameObject* LoadPrefab(std::string_view path);
    // The same template, held also by the caller: it outlives a dropped cache.
    static std::shared_ptr<const GameObject> SharePrefab(std::string_view path);
    // `<path>.png` (size from its header) with an optional `<path>.json` {"source":[x,y,w,h]}.
    static const Sprite* LoadSprite(std::string_view path);
    // `<path>.json` {"color": "#RRGGBBAA", "sprite": "Atlas/Map/dot"}.
    static const Material* LoadMaterial(std::string_view path);
    // `<path>.wav`, else `<path>.ogg`; the length is known for WAV files only.
    static const AudioClip* LoadAudioClip(std::string_view path);
    // The UI font file (shipped in resources/Font/ or the system's DejaVu Sans);
    // empty when neither exists.
    static std::string FontPath();
    // Whether a resource of any kind exists at the path.
    static bool Exists(std::string_view path);

    // Problems found in the files read by the most recent Load* call (for a
    // cached resource: those found when it was first read), each already
    // logged as a warning. A missing file is not a problem here; the caller
    // reports it.
    static const std::vector<std::string>& LastProblems();

    // Reads Settings/layers.json under the root: {"layers": {"8": "Airport"},
    // "tags": ["Plane"]}. The layers start from the engine defaults; false
    // (defaults only) when the table is missing or broken.
    static bool LoadLayerTable();

    // Every resource under the root, one entry per path and kind, sorted by
    // path. A sprite's rectangle file is part of the sprite, not a Json entry.
    static std::vector<ResourceEntry> ListResources();
    // The paths of every loadable resource (text, JSON, sprite, sound), sorted
    // and without duplicates: the list a check that loads everything walks.
    static std::vector<std::string> ListResourcePaths();

    // Drops every cached resource (tests).
    static void ClearCache();
};

}  // namespace engine
