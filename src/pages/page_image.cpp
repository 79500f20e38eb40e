#include "pages/page_image.hpp"

#include "link/link_memory.hpp"
#include "platform/pc/memory.hpp"
#include "records/page_screen_file.hpp"
#include "screen/screen.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {

uint32_t PageImageSize(Services& services) {
  const ScreenState& state = services.screen.state();
  return static_cast<uint32_t>(
      vantorel::records::PageImageLength(state.ScreenRows, state.ScreenCols));
}

bool PageImageBufferUsable(Services& services) {
  const vpc::FarPtr buffer = services.run.PageImageBuffer;
  const uint32_t size = PageImageSize(services);
  return !buffer.IsNull() && size <= vantorel::link::kPageImageBufferSize &&
         buffer.offset + size <= 0x10000u && buffer.Linear() + size <= vpc::Memory::kSize;
}

}  // namespace vlu
