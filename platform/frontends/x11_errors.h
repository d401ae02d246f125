// Xlib ends a program on any protocol error unless told otherwise. A request naming a window that
// is already gone (BadWindow: a wake-up or a reply sent to a window destroyed a moment earlier,
// by us or by another client) is harmless to us; it is logged and the run goes on. Every other
// error still goes to the handler that was there before.
#pragma once

namespace pc {

// Installs the handler once, before SDL's video starts (SDL chains its own in front of it).
void TolerateVanishedX11Windows();

}  // namespace pc
