// The intro's bouncing logo: the logo drops in from above by hardware scrolling and bounces
// 15 times, each time a little lower, before it comes to rest. 416 frames plus one second.
#pragma once

#include "screen/crunch.h"

namespace screen {

// Sets text mode 3, masks the keyboard interrupt (keys pressed meanwhile are lost), hides the
// cursor, clears 32 KB of text memory, decodes logo at column 1, row 3, and drops it. The
// keyboard is unmasked before returning.
void LogoDrop(const CrunchedScreen& logo);

}  // namespace screen
