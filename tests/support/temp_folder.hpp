#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantorel::test {

// A folder of one test's own under the system's temporary folder, named
// after `prefix` and removed with all it holds when it goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error(std::string("cannot make a folder like ") + pattern);
    }
    path_ = std::move(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  [[nodiscard]] std::string operator/(std::string_view name) const {
    std::string inside = path_;
    inside += '/';
    inside += name;
    return inside;
  }

 private:
  std::string path_;
};

}  // namespace vantorel::test
