namespace sdl_anchor { int value = 0; }
