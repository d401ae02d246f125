// Runs a fuzz target without libFuzzer: over the files named on the command line, or over a fixed
// number of pseudo-random inputs (short and long, plain bytes and bytes of the target's own
// alphabet) from a fixed seed, so that a test run is repeatable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream file(argv[i], std::ios::binary);
      const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), {});
      LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    return 0;
  }
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  std::mt19937 random(1996);
  // Bytes that mean something to one of the targets: key-script words, crunch codes, terminal
  // and ANSI art sequences.
  const std::string alphabet =
      "<>-=.0123456789abcdefwaitshotdumpvrammarkEnterCtrl \n#\x1a\x18\x19\x1b[O~;ABCDHFPQRS"
      "Jfmsuh?\"\r\t\b\xb0\xb1\xb2\xdb";
  std::vector<uint8_t> data;
  for (long run = 0; run < runs; ++run) {
    const size_t size = random() % (run % 16 == 0 ? 4096 : 64);
    data.resize(size);
    const bool from_alphabet = run % 2 == 0;
    for (uint8_t& byte : data) {
      byte = from_alphabet ? static_cast<uint8_t>(alphabet[random() % alphabet.size()])
                           : static_cast<uint8_t>(random());
    }
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("%ld inputs\n", runs);
  return 0;
}
