// Our own lines: who wrote the generator and where to reach him.
#pragma once

#include <string_view>

namespace appform {

inline constexpr std::string_view kCoderEmail = "lumen@example.net";
// On the sending instructions and the quit screen.
inline constexpr std::string_view kCreditLine = "plonkari appform v1.0 - code and art by lumen";
// The last line of the application file: the group's initials, the generator and its coder.
inline constexpr std::string_view kFileCreditLine = ".:[ pk appform v1.0 - coded by lumen ]:.";
static_assert(kFileCreditLine.size() == 40);

}  // namespace appform
