// A device without a terminal, for tests: key bytes come from a script,
// the screen is read back from the Console, nothing waits. Its clock only
// moves by the waits asked of it (Delay, WaitForKey), so a test can check
// a pace exactly.
#pragma once

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "console/Device.h"

namespace alg {

// Thrown when a screen waits for a key after the script has run out, so a
// test that forgets a key fails instead of hanging.
struct ScriptExhausted : std::exception {
  const char* what() const noexcept override { return "key script exhausted"; }
};

class HeadlessDevice : public Device {
 public:
  HeadlessDevice() = default;
  explicit HeadlessDevice(std::string_view keys) { Type(keys); }

  // Appends key bytes to the script.
  void Type(std::string_view keys);
  // Appends an extended key: 0, then the scan code.
  void TypeExtended(uint8_t scanCode);
  // Appends a mouse report; it reaches ReadInput only while the mouse
  // reporting is on, and is dropped otherwise, as the terminal would not
  // have sent it.
  void TypeMouse(const MouseReport& report);
  // The next key typed arrives only after polls more looks at the keyboard
  // (KeyPressed or WaitForKey) have found none, as if it came while a loop
  // was running; ReadKey, which waits, takes it at once.
  void Idle(unsigned polls) { idleBefore_ += polls; }

  void Show(const Screen&) override { ++shows; }
  void Refresh(const Screen&) override {}
  uint8_t ReadKey(const Screen&) override;
  void SetMouseReporting(bool on) override {
    mouseReporting = on;
    ++mouseSwitches;
  }
  InputEvent ReadInput(const Screen&) override;
  bool KeyPressed(const Screen&) override;
  bool WaitForKey(const Screen& s, unsigned ms) override;
  std::chrono::steady_clock::time_point Now() const override { return now; }
  void Sound(unsigned hz) override { tones.push_back(hz); }
  void NoSound() override { tones.push_back(0); }
  void Delay(unsigned ms) override {
    delayed += ms;
    now += std::chrono::milliseconds(ms);
  }
  void BeginRaw() override { raw = true; }
  void WriteRaw(std::string_view bytes) override { rawOutput.append(bytes); }
  void EndRaw() override { raw = false; }
  TerminalGeometry Geometry() const override { return geometry; }

  std::size_t KeysLeft() const { return keys_.size(); }

  int shows = 0;                                // how often the screen was shown
  std::vector<unsigned> tones;                  // Sound frequencies, 0 for NoSound
  unsigned delayed = 0;                         // milliseconds asked for in all by Delay
  unsigned long waited = 0;                     // milliseconds asked for in all by WaitForKey
  unsigned long waits = 0;                      // how many WaitForKey calls asked for a wait
  std::chrono::steady_clock::time_point now{};  // the device's clock
  bool raw = false;                             // between BeginRaw and EndRaw
  std::string rawOutput;                        // every byte written raw
  TerminalGeometry geometry;
  bool mouseReporting = false;  // between SetMouseReporting(true) and (false)
  int mouseSwitches = 0;        // calls of SetMouseReporting

 private:
  struct ScriptedKey {
    uint8_t key;
    unsigned idle;                                    // looks at the keyboard that find nothing before it
    std::optional<MouseReport> mouse = std::nullopt;  // a mouse report instead of the key
  };
  // Mouse reports at the front, for a reader of keys alone.
  void DropMouseReports();
  // Whether the first key has arrived; a look that finds nothing counts
  // one idle poll off.
  bool Arrived();
  std::deque<ScriptedKey> keys_;
  unsigned idleBefore_ = 0;
};

}  // namespace alg
