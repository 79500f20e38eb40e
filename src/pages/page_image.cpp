/*
 * Works out how many bytes an image of the whole screen takes, and from that whether a far buffer
 * can hold it.
 */
#include "pages/page_image.hpp"

#include "link/link_memory.hpp"
#include "platform/pc/memory.hpp"
#include "records/page_screen_file.hpp"
#include "screen/screen.hpp"

namespace vantorel::vlu {

uint32_t PageImageSize(const Screen& screen) {
  const ScreenState& state = screen.state();
  return static_cast<uint32_t>(
      vantorel::records::PageImageLength(state.ScreenRows, state.ScreenCols));
}

bool PageImageBufferUsable(const Screen& screen, vpc::FarPtr buffer) {
  const uint32_t size = PageImageSize(screen);
  // The offset test keeps the image from running past its 64 KB segment: 4000 bytes at offset
  // 0xF060 end exactly at 0x10000 and still pass.
  return !buffer.IsNull() && size <= vantorel::link::kPageImageBufferSize &&
         buffer.offset + size <= 0x10000u && buffer.Linear() + size <= vpc::Memory::kSize;
}

}  // namespace vantorel::vlu
