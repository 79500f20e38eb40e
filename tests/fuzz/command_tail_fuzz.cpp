// The command line as the host hands it over: any bytes as the arguments
// (split at NUL, which no host argument holds), turned into the code page
// 437 command tail and its parameters. Whatever the bytes, the tail is at
// most 126 characters, is the start of the arguments' whole conversion, and
// every character of an argument is one character of the tail; the
// parameters are the tail's words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8_decode.hpp"
#include "fuzz_check.hpp"
#include "platform/pc/cp437.hpp"
#include "platform/runtime/command_tail.hpp"
#include "startup/command_line.hpp"

using namespace vantorel;

namespace {

using test::Require;

// The characters of `utf8` as the decoder takes them apart: each whole
// character one, each byte that starts none one, an unfinished end one.
size_t Characters(std::string_view utf8) {
  size_t count = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    const base::Utf8Decoded decoded = base::DecodeUtf8(utf8.substr(at));
    ++count;
    if (decoded.status == base::Utf8Decoded::Status::kIncomplete) break;
    at += decoded.status == base::Utf8Decoded::Status::kCharacter ? decoded.length : 1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at == bytes.size() || bytes[at] == '\0') {
      args.emplace_back(bytes.substr(start, at - start));
      start = at + 1;
    }
  }

  const std::string tail = vpc::CommandTail(args);
  Require(tail.size() <= vpc::kCommandTailCapacity, "the tail holds at most 126 characters");
  std::string whole;
  for (const std::string& arg : args) {
    const std::string converted = vpc::Utf8ToCp437(arg);
    Require(converted.size() == Characters(arg), "one code page 437 byte per character");
    whole += ' ';
    whole += converted;
  }
  Require(whole.starts_with(tail), "the tail is the start of the whole conversion");
  Require(tail.size() == std::min(whole.size(), vpc::kCommandTailCapacity),
          "only the characters past the 126th are cut");

  std::string words;
  for (const std::string& param : vlu::TailParameters(tail)) {
    Require(!param.empty() && param.find_first_of(" \t") == std::string::npos,
            "a parameter is a word without blanks and tabs");
    words += param;
  }
  std::string tail_words;
  for (const char c : tail) {
    if (c != ' ' && c != '\t') tail_words += c;
  }
  Require(words == tail_words,
          "the parameters are every character of the tail but blanks and tabs");
  return 0;
}
