// The text-mode screen toolkit: the page and the console, stored screens, the colour table and
// hardware scrolling.
#pragma once

#include "screen/crunch.h"
#include "screen/palette.h"
#include "screen/scroll.h"
#include "screen/text_screen.h"
