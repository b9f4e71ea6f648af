#include "app/MMControl.h"

void BuildMainMenu(MMControl&) {}
