// Loads what the game ships under resources/ by resource path (no extension):
// text tables "refdata/area" (.txt), prefabs and window layouts
// "Prefab/Airport/Airport1", "ui/Win_BattleWindow" (.json), materials
// "Material/Track_blue" (.json), sprites "Atlas/UI/coin_02" (.png), sounds
// "Sound/click" (.wav/.ogg). Everything is loaded once and cached; a missing
// resource returns nothing and the caller reports it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
struct Sprite;
struct Material;
struct AudioClip;

class Resources {
public:
    // The folder holding the resources ("resources" next to the binary, or --resources DIR).
    static void SetRoot(std::string dir);
    static const std::string& Root();

    static std::optional<std::string> LoadText(std::string_view path);
    // A detached template object tree (never in the scene); Instantiate copies it.
    static const GameObject* LoadPrefab(std::string_view path);
    static const Sprite* LoadSprite(std::string_view path);
    static const Material* LoadMaterial(std::string_view path);
    static const AudioClip* LoadAudioClip(std::string_view path);
    // The UI font file (shipped in resources/Font/ or the system's DejaVu Sans).
    static std::string FontPath();
    // Whether a resource of any kind exists at the path.
    static bool Exists(std::string_view path);
    // Drops every cached resource (tests).
    static void ClearCache();
};

}  // namespace engine
