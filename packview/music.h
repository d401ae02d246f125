// packview's music: one song from the end of the start-up messages to the closing sequence,
// played by the music kit from the timer tick; and the credit line of the small music add-on.
#pragma once

namespace packview {

// Init, SetData of the song, Start: the song plays in the background from here on.
void MusicOn();
// The fade starts; 2000 ms later the song stops at whatever volume it has reached.
void MusicOff();
// The add-on's check at start: when the last command-line argument is "/#" it prints its credit.
void MusicAddOnCredit();

}  // namespace packview
