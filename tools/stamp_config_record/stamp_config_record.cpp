// Build step: appends the configuration record with its delivered values to
// a program file, so that it stands 754 bytes before the file's end, inside
// the last 2,204 bytes where the program and the configuration dialogue look
// for it. The file must not hold the record's marker anywhere yet: a marker
// found twice would make the dialogue rewrite the wrong bytes. A file whose
// one marker stands where this step puts it is already stamped.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "records/config_record.hpp"

int main(int argc, char** argv) {
  using namespace vantorel::records;
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp_config_record PROGRAM_FILE\n");
    return 2;
  }
  const char* path = argv[1];
  std::vector<uint8_t> image;
  {
    // Read in one go: a character at a time takes seconds for a build with
    // the sanitizers.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
      image.resize(static_cast<size_t>(in.tellg()));
      in.seekg(0);
      in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    if (!in) {
      std::fprintf(stderr, "stamp_config_record: cannot read %s\n", path);
      return 1;
    }
  }

  const auto record = ConfigRecordBytes(DeliveredConfigRecord());
  const auto marker_end = record.begin() + 6;
  const auto first = std::search(image.begin(), image.end(), record.begin(), marker_end);
  if (first != image.end()) {
    // A file that holds its one record in its place already (a copy the
    // build stamped, installed without stripping, perhaps since changed by
    // the configuration dialogue) is left as it is, so that the install
    // may stamp every copy whether or not stripping took the record away.
    const bool in_place =
        image.size() >= kStampedRecordFromEnd && first == image.end() - kStampedRecordFromEnd &&
        std::search(first + 1, image.end(), record.begin(), marker_end) == image.end();
    if (in_place) return 0;
    std::fprintf(stderr, "stamp_config_record: %s already holds the configuration marker\n", path);
    return 1;
  }

  std::vector<uint8_t> tail(record.begin(), record.end());
  tail.resize(kStampedRecordFromEnd, 0);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "stamp_config_record: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
