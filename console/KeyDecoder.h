// What the terminal sends, turned into the PC's key bytes, key by key.
// The terminal library recognises the keys its terminal description
// names (arrows, function keys); everything else arrives here as
// characters, ESC among them:
// - ESC followed at once (within the ESC wait) by a character is that key
//   with Alt held, the PC's 0 and Alt scan code (ESC x gives 0, 45), or
//   nothing where the PC has no such Alt key, never the ESC of a key that
//   the user did not press;
// - ESC with nothing after it within the wait is the ESC key (27), and
//   two or more ESCs so are as many ESC keys (ESC ESC is Alt only with a
//   control sequence after it, as some terminals send Alt+Up);
// - a control sequence (ESC [ ... final, ESC O final) is decoded where it
//   names a key: the keyboard protocol's `CSI 27 u` is ESC at once,
//   `CSI 120;3 u` Alt+x, `CSI 99;5 u` Ctrl+C; any other sequence (a late
//   answer of the terminal, a key the program does not know) is dropped
//   whole, so that its bytes never act as typed letters;
// - a mouse report (`CSI < b ; x ; y M`) is a MouseReport while a screen
//   wants the mouse, and dropped whole like any other answer otherwise.
// Knows nothing of the terminal library or of time: the device says when
// the wait has passed with nothing more.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/KeyBytes.h"
#include "console/MouseReports.h"

namespace alg {

class KeyDecoder {
 public:
  // A character the terminal sent (ESC included).
  void Char(char32_t c);
  // A key the terminal library recognised.
  void Key(NamedKey k);
  // A key the terminal library recognised that the program does not know.
  void OtherKey();
  // Nothing more came within the ESC wait: an ESC waiting alone is the ESC
  // key; a sequence cut short is dropped (an ESC [ alone is Alt+[).
  void Idle();

  // Whether a key is still incomplete: an ESC or a control sequence waits
  // for what follows.
  bool Waiting() const { return state_ != State::Ground; }
  // Whether a control sequence has begun (ESC [ or ESC O has come): the
  // rest of it is due at once, and the device waits the ESC wait for it.
  bool InSequence() const { return state_ == State::Csi || state_ == State::Ss3; }

  // Whether mouse reports are decoded (a screen wants them) or dropped.
  void SetMouseWanted(bool wanted) { mouseWanted_ = wanted; }
  // The code page typed letters become bytes of: the screen's.
  void SetCodePage(CodePage page) { page_ = page; }

  // Whether a decoded key or mouse report waits to be taken.
  bool HasKey() const { return !keys_.empty(); }
  // Whether the oldest of them is a mouse report.
  bool MouseNext() const { return !keys_.empty() && keys_.front().mouse.has_value(); }
  // The oldest decoded key's bytes (one byte, or 0 and a scan code);
  // empty for a mouse report, which is then dropped.
  std::string TakeKey();
  // The oldest mouse report; MouseNext() must be true.
  MouseReport TakeMouse();

 private:
  enum class State { Ground, Esc, Csi, Ss3 };
  // One decoded key, or one mouse report (and no bytes).
  struct Input {
    std::string bytes;
    std::optional<MouseReport> mouse;
  };
  void Deliver(std::string bytes);
  void EndCsi(char final);
  void EndSs3(char final);

  State state_ = State::Ground;
  bool alt_ = false;    // two ESCs came: Alt with the sequence the second begins
  std::string params_;  // a control sequence's parameter bytes so far
  bool mouseWanted_ = false;
  CodePage page_ = CodePage::Cp437;
  std::deque<Input> keys_;
};

}  // namespace alg
