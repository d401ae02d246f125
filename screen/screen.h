// The text-mode screen toolkit: the page and the console, stored screens, the colour table and
// hardware scrolling, the line editor, the text effects and the logo drop.
#pragma once

#include "screen/crunch.h"
#include "screen/effects.h"
#include "screen/line_editor.h"
#include "screen/logo_drop.h"
#include "screen/palette.h"
#include "screen/scroll.h"
#include "screen/text_screen.h"
