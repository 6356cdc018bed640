// What shows the Screen and delivers key bytes: the terminal, or a
// headless device for tests. The speaker and short waits go through it
// too, so that tests never wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/MouseReports.h"
#include "console/Screen.h"

namespace alg {

// Size of the terminal in cells and, where the terminal tells it, in pixels
// (0 when unknown).
struct TerminalGeometry {
  int cols = 80, rows = 25;
  int pixelWidth = 0, pixelHeight = 0;
};

// What the user did next: a key byte, or a mouse report (only while the
// mouse reporting is on).
struct InputEvent {
  std::optional<MouseReport> mouse;  // a mouse report; none: the key byte
  uint8_t key = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // Shows the screen now. Called whenever the program waits for a key,
  // sleeps or ends.
  virtual void Show(const Screen& s) = 0;
  // Shows the screen if enough time has passed since the last showing
  // (about 60 times a second at most). Called while the program computes.
  virtual void Refresh(const Screen& s) = 0;
  // Waits for one key byte: an extended key gives 0, then its scan code.
  virtual uint8_t ReadKey(const Screen& s) = 0;
  // The terminal's mouse reporting, for the one screen that takes the
  // mouse: on while it runs, off when it ends, and off on every way out of
  // the program. A device without a mouse ignores it.
  virtual void SetMouseReporting(bool on) { (void)on; }
  // Waits for a key byte or, while the mouse reporting is on, a mouse
  // report. ReadKey, KeyPressed and WaitForKey pass mouse reports by
  // (they are dropped): the dialogs of a screen that takes the mouse read
  // keys only.
  virtual InputEvent ReadInput(const Screen& s) { return {std::nullopt, ReadKey(s)}; }
  // Whether a key byte is waiting, without waiting or consuming it.
  virtual bool KeyPressed(const Screen& s) = 0;
  // Waits up to ms milliseconds for a key byte without consuming it and
  // returns whether one is waiting; a key ends the wait at once. Shows the
  // screen as Refresh does. This is how a loop that computes at a set pace
  // passes the time between its steps. The fallback sleeps the whole time.
  virtual bool WaitForKey(const Screen& s, unsigned ms) {
    if (KeyPressed(s)) return true;
    Delay(ms);
    return KeyPressed(s);
  }
  // The time of the device's clock, for pacing: the steady clock, or a
  // clock of the device's own that only its waits move.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

  // The speaker: a tone at hz, silence. Delay waits ms milliseconds.
  virtual void Sound(unsigned hz) = 0;
  virtual void NoSound() = 0;
  virtual void Delay(unsigned ms) = 0;

  // Raw output for the graphics screen: while raw, the text screen is not
  // drawn and the bytes written go to the terminal as they are. EndRaw
  // gives the terminal back to the text screen, cleared; the next showing
  // draws the screen whole, as it is then.
  virtual void BeginRaw() = 0;
  virtual void WriteRaw(std::string_view bytes) = 0;
  virtual void EndRaw() = 0;
  virtual TerminalGeometry Geometry() const = 0;
  // How many times the program has come back from a suspension (Ctrl+Z,
  // then the shell's fg): raw output must then be sent again whole, on a
  // terminal the device has cleared.
  virtual uint64_t Resumes() const { return 0; }
};

// The console: the screen and the device that shows it.
struct Console {
  Screen screen;
  Device& device;
  explicit Console(Device& d) : device(d) {}
};

// The key operations every screen uses; they bring the terminal up to date
// before they look at the keyboard.
inline uint8_t ReadKey(Console& c) { return c.device.ReadKey(c.screen); }
inline bool KeyPressed(Console& c) { return c.device.KeyPressed(c.screen); }
inline InputEvent ReadInput(Console& c) { return c.device.ReadInput(c.screen); }

// The mouse reporting on while it lives, off again when it goes, also
// when an error or a signal unwinds the screen that made it.
class MouseReporting {
 public:
  explicit MouseReporting(Device& d) : device_(d) { device_.SetMouseReporting(true); }
  ~MouseReporting() { device_.SetMouseReporting(false); }
  MouseReporting(const MouseReporting&) = delete;
  MouseReporting& operator=(const MouseReporting&) = delete;

 private:
  Device& device_;
};
inline void Delay(Console& c, unsigned ms) {
  c.device.Show(c.screen);
  c.device.Delay(ms);
}

}  // namespace alg
