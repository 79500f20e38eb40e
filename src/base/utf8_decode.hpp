#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantorel::base {

// The first character of a run of UTF-8 bytes, as far as the bytes go.
struct Utf8Decoded {
  enum class Status : uint8_t {
    kCharacter,   // `ch`, `length` bytes long
    kIncomplete,  // a valid start whose remaining bytes have not arrived
    kInvalid,     // the first byte starts no character: drop it and go on
  };
  Status status = Status::kInvalid;
  char32_t ch = 0;
  size_t length = 1;
};

// Overlong forms, surrogates and code points past U+10FFFF are invalid.
// `bytes` must not be empty.
Utf8Decoded DecodeUtf8(std::string_view bytes);

}  // namespace vantorel::base
