#include "app/MMControl.h"

bool ReadOptions(MMControl&, const char*) { return true; }
bool WriteOptions(MMControl&, const char*) { return true; }
