namespace app_anchor { int value = 0; }
