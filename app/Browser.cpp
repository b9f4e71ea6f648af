#include "app/Browser.h"

void Browser::MarkChanged() { redrawNeeded = 1; }
