/*
 * Checks which terminals may be asked to change their size, and the exact escape sequence that
 * asks. The environment is passed in as a lookup function, so the cases don't depend on the real
 * one.
 */
#include "platform/terminal/window_size_request.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vantorel::vpc::term {
namespace {

TEST(WindowSizeRequest, OnlyXtermsKinOutsideAMultiplexerIsAsked) {
  struct Case {
    const char* term;
    std::map<std::string, std::string> env;
    bool asked;
  };
  const Case cases[] = {
      {"xterm", {}, true},
      {"xterm-256color", {}, true},
      {"xterm-kitty", {}, true},
      {"linux", {}, false},
      {"vt100", {}, false},
      {"screen-256color", {}, false},
      {"tmux-256color", {}, false},
      {"", {}, false},
      {"xterm-256color", {{"TMUX", "/tmp/tmux-1000/default,42,0"}}, false},
      {"xterm-256color", {{"STY", "1234.pts-0.host"}}, false},
      {"xterm-256color", {{"ZELLIJ", "0"}}, false},
  };
  for (const Case& c : cases) {
    // Answers a null pointer for an unset variable, as the C getenv does. The pointer it returns
    // for a set one stays good because the case owns the string.
    const auto getenv = [&](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(MayRequestWindowSize(c.term, getenv), c.asked)
        << c.term << (c.env.empty() ? "" : " with " + c.env.begin()->first);
  }
}

TEST(WindowSizeRequest, AsksForRowsThenColumns) {
  // The arguments are columns, then rows, but the sequence carries rows first.
  EXPECT_EQ(WindowSizeRequest(80, 25), "\x1b[8;25;80t");
  EXPECT_EQ(WindowSizeRequest(132, 43), "\x1b[8;43;132t");
}

}  // namespace
}  // namespace vantorel::vpc::term
