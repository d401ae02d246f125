// The application file: one answer a line behind a fixed label, in the order the group reads
// them (the e-mail twice, the years in the scene before the reasons).
#include <string_view>

#include "appform/appform.h"
#include "appform/credits.h"

namespace appform {
namespace {

// The file is opened by this bare name, so it is created in the current directory, and Rewrite
// replaces any file already there.
constexpr std::string_view kFileName = "plonkari.app";

struct FileLine {
  std::string_view label;  // 22 characters of label text, then ": "
  Field field;
};

// There are 19 lines for 18 fields: Email is written twice, under two labels. The order is not the
// Field order (YearsInScene comes before the reasons). Reason2 and Reason3 get a blank label, so
// they read as continuations of the reason line.
constexpr FileLine kAnswerLines[] = {
    {"Alias                 : ", Field::Alias},
    {"Real Name             : ", Field::RealName},
    {"Age                   : ", Field::Age},
    {"Voice Phone Number    : ", Field::VoiceNumber},
    {"Data Phone Number     : ", Field::DataNumber},
    {"Email Address         : ", Field::Email},
    {"Own a BBS             : ", Field::RunsBbs},
    {"BBS Phone Number      : ", Field::BbsPhone},
    {"Years BBSing          : ", Field::YearsBbsing},
    {"Email address         : ", Field::Email},
    {"Website Address       : ", Field::Website},
    {"Years in the scene    : ", Field::YearsInScene},
    {"Reason I wanna join   : ", Field::Reason1},
    {"                      : ", Field::Reason2},
    {"                      : ", Field::Reason3},
    {"iRC NickName          : ", Field::IrcNick},
    {"ICQ # - UIN           : ", Field::IcqNumber},
    {"Position Applying For : ", Field::Position},
    {"Time to finish 1 work : ", Field::TimePerPiece},
};

// The static_assert below runs this at compile time. Any label edited away from 24 characters (22
// of text plus ": ") fails the build instead of shifting that answer's column.
constexpr bool AllLabelsAre24Long() {
  for (const FileLine& line : kAnswerLines) {
    if (line.label.size() != 24) return false;
  }
  return true;
}
static_assert(AllLabelsAre24Long());

}  // namespace

void WriteAppFile() {
  const Answers& answers = Program().answers;
  pc::Text file;
  pc::Assign(file, kFileName);
  pc::Rewrite(file);
  // The banner names the applicant: an alias "zed" gives ".:[ plonkari application form - zed
  // ]:.".
  pc::Write(file, ".:[ plonkari application form - ");
  pc::Write(file, answers[Field::Alias]);
  pc::WriteLn(file, " ]:.");
  // Answers are written exactly as typed; an empty answer leaves just its label on the line.
  for (const FileLine& line : kAnswerLines) {
    pc::Write(file, line.label);
    pc::WriteLn(file, answers[line.field]);
  }
  pc::WriteLn(file, kFileCreditLine);
  pc::Close(file);
}

}  // namespace appform
