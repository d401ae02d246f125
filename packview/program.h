// packview itself: the start-up show, the list and the viewer in turn, the closing sequence.
#pragma once

#include <cstdint>

namespace packview {

// Program-wide state beside the browsing context of the browser core.
struct Program {
  uint8_t prompt_key = 0;  // the key read at the prompt, never used again
};
Program& TheProgram();

// From the title line to the key read at the prompt.
void StartupShow();
// From the fade-out of the last screen to the end of the music.
void ClosingSequence();
// The whole run.
void PackviewMain();

}  // namespace packview
