/*
 * Installs an Xlib error handler, once, that logs BadWindow errors and returns 0 for them, passing
 * every other error to the handler it replaced. The static flag keeps a second call from
 * installing OnX11Error as its own predecessor.
 */
#include "platform/frontends/x11_errors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace pc {
namespace {

XErrorHandler previous_handler = nullptr;

int OnX11Error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) {
    std::fprintf(stderr, "platform: X request %d named a window that is gone; ignored\n",
                 static_cast<int>(error->request_code));
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void TolerateVanishedX11Windows() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  previous_handler = XSetErrorHandler(OnX11Error);
}

}  // namespace pc
