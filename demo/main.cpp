// pcdemo: the smallest program of the house. It decodes our title screen into the page, fades it
// in from black, waits for a key, scrolls the page away and leaves a line at the DOS prompt.
#include "platform/entry.h"
#include "platform/pc.h"
#include "screen/screen.h"

#include "assets/demo/title.h"

namespace {

void DemoMain() {
  screen::SavePalette();
  screen::BlackPalette();
  screen::HideCursor();
  screen::UncrunchScreen(demo_assets::kTitle.data, 1, 1, demo_assets::kTitle.length);
  screen::FadeFromBlack();

  screen::Flush();
  if (pc::ReadKey() == 0) pc::ReadKey();

  screen::ScrollOut();
  pc::bios::SetVideoMode(3);
  screen::SetTextAttr(7);
  screen::WriteLn("pcdemo: the screen you saw was decoded from a crunched stream.");
}

}  // namespace

int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"pcdemo", "shows a crunched title screen and waits for a key", ""};
  return pc::RunDosProgram(argc, argv, info, DemoMain);
}
