// The real terminal: shows the Screen with code page 437 glyphs in the 16
// PC colours, delivers the PC's key bytes, and gives the terminal back in
// its earlier state on every way out. The only user of the terminal
// library; nothing of it shows in this header.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "console/CellLook.h"
#include "console/Device.h"

namespace alg {

// The terminal cannot be used (unknown terminal type, no terminal).
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the device sets the terminal up, from what the terminal answered at
// start-up.
struct TerminalSetup {
  // The terminal offers the progressive keyboard enhancement (it answered
  // `CSI ? u`): its escape-code disambiguation is turned on while the
  // device owns the terminal, so that ESC arrives as `CSI 27 u` and acts
  // at once, without the ESC wait, and Alt+x as `CSI 120;3 u`.
  bool keyboardProtocol = false;
};

class TerminalDevice : public Device {
 public:
  // Takes the terminal over (alternate screen, raw keys); the locale's
  // character type must be UTF-8 already. Throws TerminalUnusable.
  explicit TerminalDevice(TerminalSetup setup = {});
  // Gives the terminal back as it was.
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Every operation but SetMouseReporting first ends the program (throws
  // Interrupted) when a SIGINT, SIGTERM or SIGHUP has come, and ReadKey,
  // ReadInput and KeyPressed do so on Ctrl+C. Wherever the device reads
  // the terminal, Ctrl+Z suspends the program (the terminal given back,
  // SIGTSTP) and, once it goes on, draws the text screen whole.
  void Show(const Screen& s) override;
  void Refresh(const Screen& s) override;
  uint8_t ReadKey(const Screen& s) override;
  void SetMouseReporting(bool on) override;
  InputEvent ReadInput(const Screen& s) override;
  bool KeyPressed(const Screen& s) override;
  bool WaitForKey(const Screen& s, unsigned ms) override;
  void Sound(unsigned hz) override;
  void NoSound() override;
  void Delay(unsigned ms) override;
  void BeginRaw() override;
  void WriteRaw(std::string_view bytes) override;
  void EndRaw() override;
  TerminalGeometry Geometry() const override;
  uint64_t Resumes() const override;

  ColourDepth Depth() const;

 private:
  struct State;
  std::unique_ptr<State> st_;
};

// The numbers of colours and colour pairs the terminal database gives the
// terminal type term; -1 each when it does not know the type.
struct TerminfoColours {
  int colours = -1, pairs = -1;
};
TerminfoColours LookUpTerminfoColours(const char* term);

}  // namespace alg
