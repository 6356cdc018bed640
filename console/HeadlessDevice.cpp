#include "console/HeadlessDevice.h"

namespace alg {

void HeadlessDevice::Type(std::string_view keys) {
  for (unsigned char k : keys) keys_.push_back(k);
}

void HeadlessDevice::TypeExtended(uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

uint8_t HeadlessDevice::ReadKey(const Screen&) {
  ++shows;
  if (keys_.empty()) throw ScriptExhausted();
  const uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace alg
