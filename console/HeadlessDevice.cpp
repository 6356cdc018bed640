/*
 * Plays a queue of scripted keys and mouse reports as the keyboard. The polls asked for with Idle
 * gather in idleBefore_ and go to the next entry queued, so Idle has to be called before the key
 * it delays. KeyPressed and WaitForKey count them down through Arrived, while the reading calls
 * ignore them.
 */
#include "console/HeadlessDevice.h"

namespace alg {

void HeadlessDevice::Type(std::string_view keys) {
  for (unsigned char k : keys) {
    keys_.push_back({k, idleBefore_});
    idleBefore_ = 0;
  }
}

void HeadlessDevice::TypeExtended(uint8_t scanCode) {
  keys_.push_back({0, idleBefore_});
  // No idle polls here, so the scan code is ready as soon as its leading 0 is read.
  keys_.push_back({scanCode, 0});
  idleBefore_ = 0;
}

void HeadlessDevice::TypeMouse(const MouseReport& report) {
  keys_.push_back({0, idleBefore_, report});
  idleBefore_ = 0;
}

void HeadlessDevice::DropMouseReports() {
  while (!keys_.empty() && keys_.front().mouse) keys_.pop_front();
}

bool HeadlessDevice::Arrived() {
  DropMouseReports();
  if (keys_.empty()) return false;
  if (keys_.front().idle == 0) return true;
  // With idle 2, two looks fail and the third finds the key.
  --keys_.front().idle;
  return false;
}

bool HeadlessDevice::KeyPressed(const Screen&) { return Arrived(); }

bool HeadlessDevice::WaitForKey(const Screen&, unsigned ms) {
  if (Arrived()) return true;
  // Nothing came: the whole wait passes.
  ++waits;
  waited += ms;
  now += std::chrono::milliseconds(ms);
  return false;
}

InputEvent HeadlessDevice::ReadInput(const Screen&) {
  ++shows;
  if (!mouseReporting) DropMouseReports();
  if (keys_.empty()) throw ScriptExhausted();
  const ScriptedKey k = keys_.front();
  keys_.pop_front();
  return {k.mouse, k.key};
}

uint8_t HeadlessDevice::ReadKey(const Screen&) {
  ++shows;
  DropMouseReports();
  if (keys_.empty()) throw ScriptExhausted();
  const uint8_t k = keys_.front().key;
  keys_.pop_front();
  return k;
}

}  // namespace alg
