// vlfile: makes page screen files and help text files from readable sources,
// prints such files back in the same readable form, shows them as the
// utility does, starts new sources and builds all the sources of a schema.
// The usage text (vlfile --help, in vlfile_command.cpp) lists the commands:
//
//   vlfile screen SOURCE OUT.SCR     page source  -> page screen file
//   vlfile help SOURCE OUT.Hnn       help source  -> help text file
//   vlfile print [--rows R --cols C] FILE
//                                    either file  -> its source on stdout
//   vlfile show [--rows R --cols C] FILE
//                                    either file or source, in the terminal
//   vlfile new [-f|--force] page|help NAME
//   vlfile build [-o|--out DIR] SCHEMA
//
// `print` takes a file named *.SCR for a page screen and *.Hnn for a help
// text, and tells other names apart by where the signature stands. Screens
// are 80 x 25 unless --rows and --cols say otherwise. Printing a file this
// tool made and making it again gives the same bytes.
//
// Both sources are UTF-8 text. Keywords are in any case; a line whose first
// non-blank character is '#' is a comment, and so is the end of a statement
// of numbers from a '#' on. Characters are stored in code page 437, so box
// drawing, shades and the accented letters of the PC can be typed as they
// look; a character the PC cannot show is an error. A tab stops at the next
// of every eight columns of its source line.
//
// Page source: statements, then `screen` and the screen's lines.
//
//   mode 3                 video mode of the image (0..127; default 3)
//   size 25 80             rows and columns (default 25 80)
//   attribute 1F           attribute of every cell, in hex (default 07) or
//                          FOREGROUND/BACKGROUND by colour (white/blue), as
//                          every attribute may be written
//   paint ROW COL H W ATTR a rectangle of that attribute; rows and columns
//                          count from 1, later rectangles go over earlier ones
//   fill ROW COL H W CODE  a rectangle of that character code, in hex, over
//                          the screen's text (00h, which the text cannot tell
//                          from a space, is written so)
//   screen                 exactly `rows` lines follow, each at most `cols`
//                          characters, taken as they stand, shorter ones
//                          padded with spaces; after them only blank lines
//                          and comments
//
// Help source: statements in any order, each but `line` at most once.
//
//   window ROW COL         top-left corner of the frame, from 1 (default 9 9);
//                          the window is always 12 x 62, ten lines of sixty
//                          inside the frame, as the editor makes it
//   text-colour FG BG      colours of the text, a number (FG 0..15, BG 0..7)
//   frame-colour FG BG     or a name: black blue green cyan red magenta brown
//                          light-grey dark-grey light-blue light-green
//                          light-cyan light-red light-magenta yellow white
//                          (defaults black cyan and black light-grey)
//   title "TEXT"           at most 60 characters (default " HELP TEXT ")
//   line TEXT              the next of at most ten lines of at most 60
//                          characters; `line` alone is an empty line
//   reserved HH            the record's reserved byte (default 00)
//
// A text is the rest of its line with the blanks at either end dropped, or,
// when it opens with a double quote, everything between that quote and the
// last one on the line. The number of lines stored is that of the last line
// with text in it.
//
// Exit status: 0 done (silently), 1 a fault, reported as FILE:LINE: message,
// 2 a wrong command line.
#include <iostream>
#include <string>
#include <vector>

#include "vlfile/vlfile_command.hpp"

using namespace vantorel;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vlfile::RunVlfile(args, std::cout, std::cerr);
}
