/*
 * Drives the shared HSC player with packview's one song and prints the add-on credit on request.
 * MusicOff blocks for the whole 2000 ms fade before Done stops the song.
 */
#include "packview/music.h"

#include <string_view>

#include "assets/songs/packview.h"
#include "platform/pc.h"

namespace packview {
namespace {

constexpr uint32_t kFadeMs = 2000;
constexpr std::string_view kCreditSwitch = "/#";
constexpr std::string_view kAddOnCredit = "- OPLtune 0.93 beta (c) 1996 by tHE cRAWLER & hyde/rPm";

}  // namespace

void MusicOn() {
  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  player.Init(0);
  player.SetData(packview_assets::kPackviewSong.data());
  player.Start();
}

void MusicOff() {
  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  player.FadeOut();
  pc::Delay(kFadeMs);
  player.Done();
}

void MusicAddOnCredit() {
  // Only an exact match prints.
  if (pc::ParamStr(pc::ParamCount()) == kCreditSwitch) pc::WriteLn(kAddOnCredit);
}

}  // namespace packview
