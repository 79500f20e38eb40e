#pragma once

#include <cstdint>

namespace vantorel::vpc {

class RuntimeFiles;

// A hold on a file (see RuntimeFiles::Hold), given up when it goes.
class FileHold {
 public:
  FileHold() = default;
  FileHold(RuntimeFiles& files, uint16_t number) : files_(&files), number_(number) {}
  FileHold(FileHold&& other) noexcept;
  FileHold& operator=(FileHold&& other) noexcept;
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  ~FileHold() { Reset(); }

  explicit operator bool() const { return files_ != nullptr; }
  void Reset();

 private:
  RuntimeFiles* files_ = nullptr;
  uint16_t number_ = 0;
};

}  // namespace vantorel::vpc
