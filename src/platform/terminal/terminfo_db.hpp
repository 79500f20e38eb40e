#pragma once

#include <string>

// The terminfo database, reached through ncurses' low-level library. Kept in
// a file of its own because <term.h> defines every capability name as a macro.
namespace vantorel::vpc::term::terminfo {

// Loads the description of `term` for output on `fd`; false when there is none.
bool Setup(const char* term, int fd);
// A capability of the loaded description: empty, false or 0 when it lacks it.
std::string String(const char* name);
bool Flag(const char* name);
int Number(const char* name);
// Expands a template with up to three numbers.
std::string Expand(const std::string& templ, int p1, int p2, int p3);

// Appends the bytes that send `text`, a string of the description, to the
// terminal: through tputs, which turns its padding marks ($<5>) into pad
// characters or drops them, as the loaded description and the output speed
// say. Every string the front-end sends goes out through these two.
void Send(std::string& out, const std::string& text);
// Expands a template with up to three numbers and sends the result.
void SendExpanded(std::string& out, const std::string& templ, int p1, int p2, int p3);

}  // namespace vantorel::vpc::term::terminfo
