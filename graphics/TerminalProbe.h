// What the terminal can show and how it sends keys, asked once at
// start-up before the text screen takes the terminal: the kitty graphics
// query, the window's size in pixels and a cell's, the largest sixel
// picture it takes, the keyboard protocol's flags, and last the primary
// device attributes, which every
// terminal answers, so that the answer's end is known.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace alg {

// The queries, in the order they are sent.
extern const char kProbeQueries[];
// Only the keyboard protocol's query and the device attributes, for when
// the graph is not to be shown in pixels.
extern const char kKeyboardProbeQueries[];

struct TerminalCapabilities {
  bool answered = false;                // the device attributes came back
  bool sixel = false;                   // attribute 4 among them
  bool kitty = false;                   // the kitty graphics query was answered OK
  int pixelWidth = 0, pixelHeight = 0;  // text area in pixels, 0 unknown
  int cellWidth = 0, cellHeight = 0;    // one cell in pixels, 0 unknown
  // The largest sixel picture the terminal shows (XTSMGRAPHICS): xterm
  // drops a larger one whole. 0 when not told.
  int sixelMaxWidth = 0, sixelMaxHeight = 0;
  std::vector<int> attributes;  // the device attributes as sent
  // The terminal answered `CSI ? flags u`: it offers the progressive
  // keyboard enhancement, with those flags on at the moment.
  bool keyboardProtocol = false;
  int keyboardFlags = 0;
};

// Writes the queries to the terminal at ttyPath and collects its answer
// for at most timeoutMs milliseconds (less once the device attributes
// have come), with the terminal in raw mode meanwhile and restored after.
// Anything a terminal that knows no kitty query printed is wiped from the
// line, and what came in before a timeout is discarded from the input.
// Returns the answer's bytes as they came; empty when there is no
// terminal. Over a slow link (ssh) a longer timeout keeps a late answer
// from arriving as keys.
std::string ProbeTerminal(const std::string& ttyPath = "/dev/tty", int timeoutMs = 200,
                          std::string_view queries = kProbeQueries);

// How long to wait for the answer: 200 ms, 1000 over ssh (SSH_CONNECTION
// set), where a terminal may answer late and a late answer would arrive
// as keys.
int ProbeTimeoutMs();

// Reads an answer: `ESC _ G i=31;OK ESC \` for kitty graphics,
// `ESC [ ? a;b;... c` for the device attributes, `ESC [ 4;h;w t` for the
// text area's size, `ESC [ 6;h;w t` for a cell's, `ESC [ ? 2;0;w;h S`
// for the largest sixel picture and `ESC [ ? flags u` for the keyboard
// protocol. Other bytes (keys
// typed meanwhile) are ignored.
TerminalCapabilities ParseProbeReply(std::string_view reply);

// Whether the answer is complete: the device attributes have arrived.
bool ProbeReplyComplete(std::string_view reply);

}  // namespace alg
