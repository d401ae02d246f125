// Choosing the display on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"

namespace {

using Display = pc::PlatformOptions::Display;

// Puts "prog" in front as argv[0], since ParseCommandLine takes a count and an array as main
// receives them; the vector is taken by value, so each case's own list stays unchanged.
pc::CommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "prog");
  return pc::ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

// With no --display the choice stays kAuto. Repeated --aspect options keep the last one: "off"
// then "on" ends with square_pixels false. Headless-only options such as --screenshot and
// --max-seconds pass with --display=none, and --record passes with sdl.
TEST(DisplayOptionTest, ChoicesAndTheDefault) {
  struct Case {
    std::vector<const char*> arguments;
    Display display;
    bool square_pixels;
  };
  const Case cases[] = {
      {{}, Display::kAuto, false},
      {{"--display=sdl"}, Display::kSdl, false},
      {{"--display=tty"}, Display::kTty, false},
      {{"--display=none", "--screenshot=a.png", "--max-seconds=2"}, Display::kNone, false},
      {{"--aspect=off"}, Display::kAuto, true},
      {{"--aspect=off", "--aspect=on", "--display=sdl"}, Display::kSdl, false},
      {{"--keys=<Enter>", "--display=tty"}, Display::kTty, false},
      {{"--display=sdl", "--record=run.gif"}, Display::kSdl, false},  // in every display
  };
  for (const Case& c : cases) {
    const pc::CommandLine line = Parse(c.arguments);
    // The argument count is printed on failure to tell the cases apart, since the argument lists
    // vary in length.
    EXPECT_EQ(line.error, "") << c.arguments.size();
    EXPECT_EQ(line.options.display, c.display) << line.error;
    EXPECT_EQ(line.options.square_pixels, c.square_pixels);
  }
}

// --fault picks one fault per option, and --xms and --vesa take exactly "on" or "off". The VESA
// BIOS is on unless --vesa=off is given. A misspelt value, an empty value or an unknown fault name
// leaves an error.
TEST(MachineOptionTest, FaultsAndMissingDrivers) {
  pc::PlatformOptions options = Parse({"--fault=read-error", "--xms=off"}).options;
  EXPECT_TRUE(options.fault_read);
  EXPECT_FALSE(options.fault_close);
  EXPECT_FALSE(options.xms_driver);
  EXPECT_TRUE(options.vesa_bios);
  options = Parse({"--fault=close-error", "--vesa=off", "--xms=on"}).options;
  EXPECT_TRUE(options.fault_close);
  EXPECT_FALSE(options.vesa_bios);
  EXPECT_TRUE(options.xms_driver);
  for (const char* bad : {"--xms=no", "--vesa=", "--fault=disk-on-fire"}) {
    EXPECT_NE(Parse({bad}).error, "") << bad;
  }
}

// Volume defaults to 100 and takes whole numbers from 0 to 100. Each refused form, including a
// bare "--volume" with no value, must give an error that names the option.
TEST(SoundOptionTest, VolumeIsAWholePercentage) {
  EXPECT_EQ(Parse({}).options.volume_percent, 100);
  EXPECT_EQ(Parse({"--volume=0"}).options.volume_percent, 0);
  EXPECT_EQ(Parse({"--volume=37", "--display=tty"}).options.volume_percent, 37);
  for (const char* bad :
       {"--volume=101", "--volume=-1", "--volume=", "--volume=50%", "--volume=4.5", "--volume"}) {
    EXPECT_NE(Parse({bad}).error.find("--volume"), std::string::npos) << bad;
  }
}

// Each error only has to contain the listed text. For an unknown display value that is the whole
// argument "--display=x11"; for the others it is the option's name.
TEST(DisplayOptionTest, BadValuesAndHeadlessOnlyOptionsWithALiveDisplayAreRefused) {
  struct Case {
    std::vector<const char*> arguments;
    const char* error_names;
  };
  const Case cases[] = {
      {{"--display=x11"}, "--display=x11"},
      {{"--display="}, "--display"},
      {{"--aspect=4:3"}, "--aspect"},
      {{"--display=sdl", "--screenshot=a.png"}, "--screenshot"},
      {{"--text-dump=a.txt", "--display=tty"}, "--text-dump"},
      {{"--display=tty", "--vram-dump=a.bin"}, "--vram-dump"},
      {{"--display=sdl", "--max-seconds=3"}, "--max-seconds"},
      {{"--display=sdl", "--wav=a.wav"}, "--wav"},
      {{"--wav="}, "--wav"},
      {{"--record"}, "--record"},
  };
  for (const Case& c : cases) {
    const pc::CommandLine line = Parse(c.arguments);
    EXPECT_NE(line.error.find(c.error_names), std::string::npos)
        << c.error_names << ": " << line.error;
  }
  // Without --display the choice is made later; the option is named for the refusal then.
  pc::PlatformOptions options = Parse({"--max-seconds=1"}).options;
  // HeadlessOnlyOptionGiven names the headless-only option found in parsed options, or gives
  // nullptr when none was given, as with --keys.
  EXPECT_STREQ(pc::HeadlessOnlyOptionGiven(options), "--max-seconds");
  EXPECT_EQ(pc::HeadlessOnlyOptionGiven(Parse({"--keys=a"}).options), nullptr);
  options = Parse({"--wav=out.wav"}).options;
  EXPECT_EQ(options.wav_path, "out.wav");
  EXPECT_STREQ(pc::HeadlessOnlyOptionGiven(options), "--wav");
}

// --help and --version are plain flags, so "--version=2" is an unknown option. An argument after
// "--", or one with a single dash, goes to the program. A file after --version is still counted as
// a program argument.
TEST(InformationOptionTest, HelpAndVersionTakeNoValueAndEndWithTheOptions) {
  struct Case {
    std::vector<const char*> arguments;
    bool help;
    bool version;
    const char* error;  // a part of the error, or "" for none
    size_t program_arguments;
  };
  const Case cases[] = {
      {{"--version"}, false, true, "", 0},
      {{"--help"}, true, false, "", 0},
      {{"--display=none", "--version", "FILE.ANS"}, false, true, "", 1},
      {{"--version=2"}, false, false, "unknown option --version=2", 0},
      {{"--", "--version"}, false, false, "", 1},  // a program argument after "--"
      {{"-version"}, false, false, "", 1},         // one dash: the program's own
  };
  for (const Case& c : cases) {
    const pc::CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.options.help, c.help) << c.arguments.back();
    EXPECT_EQ(line.options.version, c.version) << c.arguments.back();
    // An empty expected error (its first char is the terminator) means the parse must succeed;
    // otherwise the error only has to contain that text.
    if (*c.error == '\0') {
      EXPECT_EQ(line.error, "") << c.arguments.back();
    } else {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
    EXPECT_EQ(line.program_arguments.size(), c.program_arguments) << c.arguments.back();
  }
  // The help text must mention --version.
  EXPECT_NE(std::string(pc::PlatformOptionsHelp()).find("--version"), std::string::npos);
}

}  // namespace
