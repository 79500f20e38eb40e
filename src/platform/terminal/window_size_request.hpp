#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vantorel::vpc::term {

struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// Whether the terminal named `term` may be asked to take another size with
// WindowSizeRequest, in an environment read through `getenv`.
bool MayRequestWindowSize(std::string_view term,
                          const std::function<const char*(const char*)>& getenv);

// The bytes that ask the terminal's window to become `columns` by `rows`.
std::string WindowSizeRequest(int columns, int rows);

}  // namespace vantorel::vpc::term
