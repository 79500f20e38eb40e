#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/temp_folder.hpp"

namespace vantorel::test {

// Terminal descriptions whose strings ask for padding, compiled with tic
// into a folder of their own that TERMINFO names while this lives:
//  - kPadded: a VT100-like terminal with 16 colours where every string the
//    front-end sends carries a delay ($<n>); it has flow control (xon), so
//    the padding is never sent.
//  - kSlowPadded: the same on a line without flow control that needs
//    padding from 1200 baud on, so padding characters stand in for the
//    delays.
class PaddedTerminfo {
 public:
  static constexpr const char* kPadded = "vantorel-padded";
  static constexpr const char* kSlowPadded = "vantorel-padded-slow";

  PaddedTerminfo() : folder_("padded-terminfo") {
    const std::string source = folder_ / "padded.src";
    std::ofstream(source) << kSource;
    std::string command = "tic -x -o '";
    command += folder_.path();
    command += "' '";
    command += source;
    command += "'";
    if (std::system(command.c_str()) != 0) {
      throw std::runtime_error("tic cannot compile the padded test descriptions");
    }
    if (const char* before = std::getenv("TERMINFO")) previous_ = before;
    setenv("TERMINFO", folder_.path().c_str(), 1);
  }
  ~PaddedTerminfo() {
    if (previous_) {
      setenv("TERMINFO", previous_->c_str(), 1);
    } else {
      unsetenv("TERMINFO");
    }
  }
  PaddedTerminfo(const PaddedTerminfo&) = delete;
  PaddedTerminfo& operator=(const PaddedTerminfo&) = delete;

 private:
  static constexpr const char* kSource =
      "vantorel-padded|a terminal whose every string asks for padding,\n"
      "\tam, xenl, xon,\n"
      "\tcols#80, lines#25, colors#16,\n"
      "\tbel=^G$<10>, bold=\\E[1m$<2>, civis=\\E[?25l$<2>, clear=\\E[H\\E[J$<50>,\n"
      "\tcnorm=\\E[?25h$<2>, cup=\\E[%i%p1%d;%p2%dH$<5>, rev=\\E[7m$<2>,\n"
      "\tsgr0=\\E[m$<2>, smul=\\E[4m$<2>, smcup=\\E[?1049h$<10>,\n"
      "\trmcup=\\E[?1049l$<10>, smkx=\\E[?1h\\E=$<2>, rmkx=\\E[?1l\\E>$<2>,\n"
      "\tsetaf=\\E[%?%p1%{8}%<%t%p1%{30}%+%e%p1%{82}%+%;%dm$<2>,\n"
      "\tsetab=\\E[%?%p1%{8}%<%t%p1%{40}%+%e%p1%{92}%+%;%dm$<2>,\n"
      "\tSs=\\E[%p1%d q$<2>, Se=\\E[2 q$<2>,\n"
      "vantorel-padded-slow|the padded terminal on a line without flow control,\n"
      "\txon@, pb#1200, use=vantorel-padded,\n";

  TempFolder folder_;
  std::optional<std::string> previous_;
};

}  // namespace vantorel::test
