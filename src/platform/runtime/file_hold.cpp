/*
 * Moves and gives up holds on files; a null files_ marks an empty hold, so moving one passes on
 * the duty to release it.
 */
#include "platform/runtime/file_hold.hpp"

#include <utility>

#include "platform/runtime/runtime_files.hpp"

namespace vantorel::vpc {

FileHold::FileHold(FileHold&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)), number_(other.number_) {}

FileHold& FileHold::operator=(FileHold&& other) noexcept {
  if (this != &other) {
    // The hold already owned is released before another replaces it.
    Reset();
    files_ = std::exchange(other.files_, nullptr);
    number_ = other.number_;
  }
  return *this;
}

void FileHold::Reset() {
  if (files_ != nullptr) std::exchange(files_, nullptr)->ReleaseHold(number_);
}

}  // namespace vantorel::vpc
