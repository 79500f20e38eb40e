#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel::records {

// A text of fixed capacity as records and files store it: one length byte
// followed by `N` character bytes (code page 437), of which the first
// `length` count. Assigning a longer text cuts it to N characters; the bytes
// past the text are zeroed so that a record written twice is the same bytes.
template <size_t N>
struct FixedText {
  static_assert(N <= 255, "a length byte counts at most 255 characters");
  static constexpr size_t kCapacity = N;

  uint8_t length = 0;
  std::array<uint8_t, N> chars{};

  constexpr std::string_view View() const {
    const size_t n = length <= N ? length : N;
    return std::string_view(reinterpret_cast<const char*>(chars.data()), n);
  }
  std::string Str() const { return std::string(View()); }
  constexpr bool Empty() const { return length == 0; }

  constexpr void Assign(std::string_view text) {
    const size_t n = text.size() <= N ? text.size() : N;
    length = static_cast<uint8_t>(n);
    for (size_t i = 0; i < N; ++i) chars[i] = i < n ? static_cast<uint8_t>(text[i]) : 0;
  }
};

static_assert(sizeof(FixedText<3>) == 4);
static_assert(sizeof(FixedText<60>) == 61);

}  // namespace vantorel::records
