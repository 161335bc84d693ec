// Game library anchor; replaced as the game grows.
namespace game_anchor { int value = 0; }
