// Any bytes as the terminal's answer to the start-up questions, keys typed
// meanwhile included: the reader never reports a negative size, and an
// answer it calls complete has the device attributes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/TerminalProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const alg::TerminalCapabilities t = alg::ParseProbeReply(reply);
  if (t.pixelWidth < 0 || t.pixelHeight < 0 || t.cellWidth < 0 || t.cellHeight < 0) std::abort();
  if (alg::ProbeReplyComplete(reply) && !t.answered) std::abort();
  if (t.sixel && !t.answered) std::abort();
  return 0;
}
