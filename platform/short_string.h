// The runtime's length-prefixed text with a declared maximum.
//
// Texts of the programs hold at most N characters (N <= 255) and assigning a longer text cuts it,
// silently, as the language of the time did. Every cut happens in an assignment or an append of
// this type, so it is visible where it happens. Characters are code page 437 bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

template <size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a text holds at most 255 characters");

 public:
  static constexpr size_t kCapacity = N;

  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: cut on assignment
  constexpr ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT
  template <size_t M>
  constexpr ShortString(const ShortString<M>& other) : ShortString(other.view()) {}  // NOLINT

  constexpr ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // Appends what fits; the rest is cut.
  constexpr ShortString& operator+=(std::string_view text) {
    const size_t take = std::min(text.size(), N - length_);
    std::copy_n(text.begin(), take, chars_.begin() + length_);
    length_ += take;
    return *this;
  }
  constexpr ShortString& operator+=(char ch) {
    if (length_ < N) chars_[length_++] = ch;
    return *this;
  }

  constexpr size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](size_t i) const { return chars_[i]; }
  constexpr char& operator[](size_t i) { return chars_[i]; }
  constexpr char back() const { return chars_[length_ - 1]; }
  constexpr void pop_back() {
    if (length_ > 0) --length_;
  }
  // Keeps the first count characters (no effect when count is not shorter).
  constexpr void resize_down(size_t count) { length_ = std::min(length_, count); }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT

  friend constexpr bool operator==(const ShortString& a, std::string_view b) {
    return a.view() == b;
  }

 private:
  constexpr void Assign(std::string_view text) {
    length_ = std::min(text.size(), N);
    std::copy_n(text.begin(), length_, chars_.begin());
  }

  std::array<char, N> chars_{};
  size_t length_ = 0;
};

}  // namespace pc
