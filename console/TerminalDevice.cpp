#include "console/TerminalDevice.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>

#include "console/Cp437.h"
#include "console/KeyBytes.h"
#include "console/KeyDecoder.h"
#include "console/TerminalSignals.h"
#include "console/TooSmallNotice.h"
#include "console/Tty.h"

// term.h defines short macros for every capability; the ones that clash
// with ordinary words are not used here.
#undef lines
#undef columns

namespace alg {
namespace {

using Clock = std::chrono::steady_clock;

// At most about 60 showings a second while the program computes.
constexpr auto kRefreshInterval = std::chrono::milliseconds(16);
// How often KeyPressed asks the terminal for input; a training loop calls
// it for every iteration.
constexpr auto kInputPollInterval = std::chrono::milliseconds(1);
// ESC alone reaches the program after this long (ncurses waits a second
// by default to see whether a key's escape sequence follows).
constexpr int kEscDelayMs = 25;
// The keyboard protocol's escape-code disambiguation (flag 1) pushed on
// the terminal's stack of keyboard modes, and popped again. The terminal
// keeps one stack for the alternate screen, so both go out while the
// alternate screen is on.
constexpr const char* kPushDisambiguatedKeys = "\x1b[>1u";
constexpr const char* kPopKeyboardMode = "\x1b[<u";
// ReadKey and Delay wake this often to look for signals noted meanwhile.
constexpr int kWakeMs = 100;

// The terminal library's keys that the program knows.
struct CursesKey {
  int code;
  NamedKey key;
};
const CursesKey kCursesKeys[] = {
    {KEY_UP, NamedKey::Up},
    {KEY_DOWN, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left},
    {KEY_RIGHT, NamedKey::Right},
    {KEY_HOME, NamedKey::Home},
    {KEY_END, NamedKey::End},
    {KEY_FIND, NamedKey::Home},
    {KEY_SELECT, NamedKey::End},
    {KEY_PPAGE, NamedKey::PageUp},
    {KEY_NPAGE, NamedKey::PageDown},
    {KEY_IC, NamedKey::Insert},
    {KEY_DC, NamedKey::Delete},
    {KEY_A1, NamedKey::Home},
    {KEY_A3, NamedKey::PageUp},
    {KEY_B2, NamedKey::Centre},
    {KEY_C1, NamedKey::End},
    {KEY_C3, NamedKey::PageDown},
    {KEY_ENTER, NamedKey::Enter},
    {KEY_BACKSPACE, NamedKey::Backspace},
    {KEY_BTAB, NamedKey::BackTab},
    {KEY_F(1), NamedKey::F1},
    {KEY_F(2), NamedKey::F2},
    {KEY_F(3), NamedKey::F3},
    {KEY_F(4), NamedKey::F4},
    {KEY_F(5), NamedKey::F5},
    {KEY_F(6), NamedKey::F6},
    {KEY_F(7), NamedKey::F7},
    {KEY_F(8), NamedKey::F8},
    {KEY_F(9), NamedKey::F9},
    {KEY_F(10), NamedKey::F10},
    {KEY_F(11), NamedKey::F11},
    {KEY_F(12), NamedKey::F12},
};

std::optional<NamedKey> CursesNamedKey(int code) {
  for (const CursesKey& k : kCursesKeys)
    if (k.code == code) return k.key;
  return std::nullopt;
}

// Whether the terminal sends something within ms milliseconds.
bool InputWithin(int ms) { return WaitForInput(STDIN_FILENO, ms) > 0; }

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  // The library's "not a string capability" is the address -1.
  if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return {};
  return s;
}

int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Writes bytes straight to the terminal, past the terminal library, whole;
// onInterrupt (which may throw) runs when a signal cuts a write short.
void WriteAll(std::string_view bytes, void (*onInterrupt)() = nullptr) {
  while (!bytes.empty()) {
    const ssize_t w = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno != EINTR && errno != EAGAIN) return;
      if (onInterrupt != nullptr) onInterrupt();
      continue;
    }
    bytes.remove_prefix(std::size_t(w));
  }
}

}  // namespace

struct TerminalDevice::State {
  SCREEN* screen = nullptr;
  // Keys are read through a pad: reading through a window would first
  // refresh it, and after a resize that would draw over raw output.
  WINDOW* input = nullptr;
  ColourDepth depth = ColourDepth::Mono;
  std::array<Cell, kScreenCols * kScreenRows> shown{};           // what the terminal shows
  std::array<CellLook, kScreenCols * kScreenRows> shownLooks{};  // and how
  bool shownValid = false;                                       // false: everything must be drawn again
  CodePage shownPage = CodePage::Cp437;                          // the code page of what is shown
  Language noticeLanguage = Language::Classic;                   // the language of the last screen drawn
  bool everShown = false;                                        // shown holds a screen (the last one drawn)
  uint64_t shownVersion = 0;                                     // Screen::version of the last showing
  int shownCursorX = -1, shownCursorY = -1;
  int cursorVisibility = -1;  // the last curs_set, -1 before any
  bool notice = false;        // the too-small notice is on the terminal
  int noticeCols = 0, noticeRows = 0;
  bool raw = false;  // between BeginRaw and EndRaw
  bool sounding = false;
  Clock::time_point lastShow{};
  Clock::time_point lastInputPoll{};
  std::deque<InputEvent> keys;    // key bytes and mouse reports read and not yet delivered
  bool keyboardProtocol = false;  // the disambiguated keys are pushed
  bool mouseReporting = false;    // the terminal reports the mouse
  std::string restoreBytes;       // what an emergency writes with the mouse off
  KeyDecoder decoder;             // what the terminal sent, as keys
  uint64_t resumes = 0;           // times the program came back after Ctrl+Z

  void SetCursorVisible(bool visible) {
    const int v = visible ? 1 : 0;
    if (v != cursorVisibility) {
      curs_set(v);
      cursorVisibility = v;
    }
  }

  void PaintCell(int col, int row, Cell cell, const CellLook& look, CodePage page) {
    // A mark stands in for a colour: a code page 437 glyph in every page.
    const char32_t glyph = look.mark != 0 ? Cp437ToUnicode(look.mark) : look.blank ? U' ' : GlyphOf(page, cell.ch);
    wchar_t text[2] = {wchar_t(glyph), L'\0'};
    attr_t a = A_NORMAL;
    if (look.bold) a |= A_BOLD;
    if (look.reverse) a |= A_REVERSE;
    cchar_t cc;
    setcchar(&cc, text, a, short(look.pair), nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  }

  void PlaceCursor() {
    // The display hides the cursor in a cell whose foreground equals its
    // background, as every waiting screen counts on.
    SetCursorVisible(!ForegroundIsBackground(shown[shownCursorY * kScreenCols + shownCursorX].attr));
    wmove(stdscr, shownCursorY, shownCursorX);
    wnoutrefresh(stdscr);
    doupdate();
  }

  bool TooSmall() const { return COLS < kScreenCols || LINES < kScreenRows; }

  // Whether the terminal lags behind s: a cell or the cursor changed since
  // the last showing.
  bool Behind(const Screen& s) const {
    if (raw) return false;
    if (!shownValid) return true;
    return s.version != shownVersion || Clamp(s.cursorX, kScreenCols - 1) != shownCursorX ||
           Clamp(s.cursorY, kScreenRows - 1) != shownCursorY;
  }

  void ShowNotice() {
    if (notice && noticeCols == COLS && noticeRows == LINES) return;
    werase(stdscr);
    const std::vector<std::string> text = TooSmallNotice(COLS, LINES, noticeLanguage);
    const int top = (LINES - int(text.size())) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int left = (COLS - int(text[i].size())) / 2;
      mvwaddnstr(stdscr, top + int(i), left < 0 ? 0 : left, text[i].c_str(), COLS);
    }
    SetCursorVisible(false);
    wnoutrefresh(stdscr);
    doupdate();
    notice = true;
    noticeCols = COLS;
    noticeRows = LINES;
    shownValid = false;
  }

  // Brings the terminal up to date with s: the changed cells only, unless
  // everything must be drawn again.
  void Draw(const Screen& s) {
    if (raw) return;
    noticeLanguage = s.language;
    if (TooSmall()) {
      ShowNotice();
      return;
    }
    if (notice) {
      notice = false;
      werase(stdscr);
      shownValid = false;
    }
    const int cx = Clamp(s.cursorX, kScreenCols - 1);
    const int cy = Clamp(s.cursorY, kScreenRows - 1);
    const bool cursorMoved = cx != shownCursorX || cy != shownCursorY;
    // Another code page gives the same bytes other glyphs.
    if (s.codePage != shownPage) shownValid = false;
    shownPage = s.codePage;
    if (shownValid && s.version == shownVersion && !cursorMoved) return;
    // A cell's look may depend on its neighbours (without colours).
    std::array<uint8_t, kScreenCols> attrs;
    std::array<CellLook, kScreenCols> looks;
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) attrs[std::size_t(c)] = s.At(c, r).attr;
      RowLooks(attrs.data(), kScreenCols, depth, looks.data());
      for (int c = 0; c < kScreenCols; ++c) {
        const Cell cell = s.At(c, r);
        CellLook look = looks[std::size_t(c)];
        if (depth == ColourDepth::Mono) {
          if (const uint8_t shade = MonoMoveShade(cell.ch, cell.attr); shade != 0) {
            look.mark = shade;
            look.reverse = look.bold = look.blank = false;
          }
        }
        Cell& old = shown[r * kScreenCols + c];
        CellLook& oldLook = shownLooks[r * kScreenCols + c];
        if (shownValid && cell == old && look == oldLook) continue;
        PaintCell(c, r, cell, look, s.codePage);
        old = cell;
        oldLook = look;
      }
    }
    shownValid = true;
    everShown = true;
    shownVersion = s.version;
    shownCursorX = cx;
    shownCursorY = cy;
    PlaceCursor();
  }

  // Ctrl+Z, as full-screen programs take it: the terminal given back as
  // the shell had it, the process stopped (SIGTSTP) until the shell's fg,
  // then the terminal taken again and drawn whole. Raw output (the
  // graphics screen) is not the device's to draw again: its writer sees
  // Resumes() change, on a terminal the device has cleared.
  void Suspend(const Screen& s) {
    SetEmergencyRestoreBytes({});
    doupdate();  // whatever the terminal library still holds goes out first
    if (mouseReporting) WriteAll(kMouseReportingOff);
    if (keyboardProtocol) WriteAll(kPopKeyboardMode);
    WriteAll(Capability("sgr0"));
    endwin();
    // The default action of SIGTSTP stops the process; a process group
    // that no shell controls is not stopped, and goes on at once.
    struct sigaction stop {
    }, earlier{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &earlier);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &earlier, nullptr);
    // Back: the terminal library takes the terminal again at its next
    // update, the keyboard modes go out after its switch of screens.
    clearok(curscr, TRUE);
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    if (keyboardProtocol) WriteAll(kPushDisambiguatedKeys);
    if (mouseReporting) WriteAll(kMouseReportingOn);
    SetEmergencyRestoreBytes(mouseReporting ? std::string(kMouseReportingOff) + restoreBytes : restoreBytes);
    cursorVisibility = -1;
    notice = false;
    shownValid = false;
    ++resumes;
    if (raw) {
      SetCursorVisible(false);
      wnoutrefresh(stdscr);
      doupdate();
    } else {
      Draw(s);
    }
  }

  // Mouse reports at the front of the queue, for a reader of keys alone.
  void DropMouseReports() {
    while (!keys.empty() && keys.front().mouse) keys.pop_front();
  }

  // Everything the terminal has sent so far, as key bytes in the queue.
  // Returns whether anything came. Ctrl+C ends the program; keys typed
  // while the notice hides the screen are dropped.
  bool ReadInput(const Screen& s) {
    bool any = false;
    decoder.SetCodePage(s.codePage);
    for (;;) {
      wint_t wc = 0;
      const int r = wget_wch(input, &wc);
      if (r == ERR) {
        // The terminal library hands over a lone ESC only after the ESC
        // wait, so an ESC still waiting here has nothing after it. A
        // control sequence it did not know comes whole: its rest gets the
        // same wait.
        if (decoder.InSequence() && InputWithin(kEscDelayMs)) continue;
        if (!decoder.Waiting()) break;
        decoder.Idle();
      } else if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
        shownValid = false;
        notice = false;
        clearok(curscr, TRUE);
        Draw(s);
        continue;
      } else if (r == KEY_CODE_YES) {
        if (const auto k = CursesNamedKey(int(wc)))
          decoder.Key(*k);
        else
          decoder.OtherKey();
      } else {
        decoder.Char(char32_t(wc));
      }
      any = true;
      while (decoder.HasKey()) {
        if (decoder.MouseNext()) {
          // A click on the notice hits nothing of the screen.
          const MouseReport report = decoder.TakeMouse();
          if (!notice) keys.push_back({report, 0});
          continue;
        }
        const std::string bytes = decoder.TakeKey();
        if (bytes.size() == 1 && uint8_t(bytes[0]) == kCtrlC) throw Interrupted{SIGINT};
        if (bytes.size() == 1 && uint8_t(bytes[0]) == kCtrlZ) {
          Suspend(s);
          continue;
        }
        if (notice) continue;
        for (char b : bytes) keys.push_back({std::nullopt, uint8_t(b)});
      }
    }
    lastInputPoll = Clock::now();
    return any;
  }
};

TerminalDevice::TerminalDevice(TerminalSetup setup) : st_(std::make_unique<State>()) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    throw TerminalUnusable("algarismos: TERM is not set; it must name the terminal's type");
  // Look the terminal type up first: a failed newterm leaves memory behind.
  int lookup = 0;
  if (setupterm(term, STDOUT_FILENO, &lookup) != OK)
    throw TerminalUnusable(std::string("algarismos: unknown terminal type '") + term + "'");
  const bool placesCursor = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!placesCursor)
    throw TerminalUnusable(std::string("algarismos: the terminal type '") + term +
                           "' cannot place the cursor; a full-screen terminal is needed");
  st_->screen = newterm(nullptr, stdout, stdin);
  if (st_->screen == nullptr)
    throw TerminalUnusable(std::string("algarismos: the terminal type '") + term + "' cannot be used");
  set_term(st_->screen);
  set_escdelay(kEscDelayMs);
  raw();
  noecho();
  nonl();
  st_->input = newpad(1, 1);
  if (st_->input == nullptr) {
    endwin();
    delscreen(st_->screen);
    throw TerminalUnusable("algarismos: the terminal library has no memory left");
  }
  keypad(st_->input, TRUE);
  // The mouse's reports go to the key decoder whole: the terminal library
  // would take the start of one for its own mouse key (xterm's describes
  // it as `CSI <`) and leave the rest as typed characters.
  keyok(KEY_MOUSE, FALSE);
  nodelay(st_->input, TRUE);
  intrflush(st_->input, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    st_->depth = DepthFor(COLORS, COLOR_PAIRS);
    if (st_->depth == ColourDepth::Sixteen) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) init_pair(short(PairOf(fg, bg, st_->depth)), short(fg), short(bg));
    } else if (st_->depth == ColourDepth::Eight) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (fg != 0 || bg != 0) init_pair(short(PairOf(fg, bg, st_->depth)), short(fg), short(bg));
    }
  }
  // What a signal handler writes when it must give the terminal back
  // itself: plain colours, a cleared screen (as the destructor leaves it),
  // the cursor, the keypad, the keys as they were and the earlier screen.
  st_->restoreBytes = Capability("sgr0") + Capability("clear") + Capability("cnorm") + Capability("rmkx") +
                      (setup.keyboardProtocol ? kPopKeyboardMode : "") + Capability("rmcup");
  SetEmergencyRestoreBytes(st_->restoreBytes);
  werase(stdscr);
  if (setup.keyboardProtocol) {
    // Past the terminal library's output, once its switch to the
    // alternate screen has gone out: the terminal keeps a stack of
    // keyboard modes for each screen.
    wnoutrefresh(stdscr);
    doupdate();
    WriteAll(kPushDisambiguatedKeys);
    st_->keyboardProtocol = true;
  }
}

TerminalDevice::~TerminalDevice() {
  SetEmergencyRestoreBytes({});
  if (st_->screen == nullptr) return;
  // The screen cleared in the terminal's own colours before leaving, on
  // every way out: a terminal without an alternate screen is left clean,
  // and tmux, which after a resize folds the alternate screen's lines to
  // the old width and brings them back on the shell's screen, then has no
  // cells of ours left to bring back (blanks in our colours are cells).
  // The terminal library's buffer goes out first.
  doupdate();
  WriteAll(Capability("sgr0") + Capability("clear"));
  curs_set(1);
  if (st_->keyboardProtocol) {
    doupdate();  // whatever the terminal library still holds goes out first
    WriteAll(kPopKeyboardMode);
  }
  if (st_->mouseReporting) WriteAll(kMouseReportingOff);
  endwin();
  delwin(st_->input);
  delscreen(st_->screen);
}

void TerminalDevice::Show(const Screen& s) {
  ThrowIfSignalled();
  st_->Draw(s);
  st_->lastShow = Clock::now();
}

void TerminalDevice::Refresh(const Screen& s) {
  ThrowIfSignalled();
  const auto now = Clock::now();
  if (now - st_->lastShow < kRefreshInterval) return;
  // A look at the input too, so that Ctrl+C and a resize are seen while
  // the program computes without reading keys.
  st_->ReadInput(s);
  Show(s);
}

InputEvent TerminalDevice::ReadInput(const Screen& s) {
  Show(s);
  while (st_->keys.empty()) {
    ThrowIfSignalled();
    if (st_->ReadInput(s)) continue;
    WaitForInput(STDIN_FILENO, kWakeMs);
  }
  const InputEvent e = st_->keys.front();
  st_->keys.pop_front();
  return e;
}

uint8_t TerminalDevice::ReadKey(const Screen& s) {
  for (;;) {
    const InputEvent e = ReadInput(s);
    if (!e.mouse) return e.key;
  }
}

bool TerminalDevice::KeyPressed(const Screen& s) {
  Refresh(s);
  st_->DropMouseReports();
  if (!st_->keys.empty()) return true;
  if (Clock::now() - st_->lastInputPoll >= kInputPollInterval) st_->ReadInput(s);
  st_->DropMouseReports();
  return !st_->keys.empty();
}

// Never throws: the screen's guard turns the reporting off on its way out,
// a signal's included.
void TerminalDevice::SetMouseReporting(bool on) {
  if (on == st_->mouseReporting) return;
  // What the terminal library holds goes out before the switch.
  doupdate();
  st_->mouseReporting = on;
  st_->decoder.SetMouseWanted(on);
  if (on) {
    SetEmergencyRestoreBytes(std::string(kMouseReportingOff) + st_->restoreBytes);
    WriteAll(kMouseReportingOn);
  } else {
    WriteAll(kMouseReportingOff);
    SetEmergencyRestoreBytes(st_->restoreBytes);
    st_->DropMouseReports();
  }
}

// Sleeps in poll, so a paced loop costs no processor time between its
// steps, and wakes at least every ESC delay so that a lone ESC (which the
// terminal library gives out only after that delay) ends the wait soon.
// What changed on the screen is shown as soon as the refresh interval since
// the last showing allows, however long the wait: a slow pace must not keep
// the old values up for a whole step.
bool TerminalDevice::WaitForKey(const Screen& s, unsigned ms) {
  Refresh(s);
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    ThrowIfSignalled();
    st_->DropMouseReports();
    if (!st_->keys.empty()) return true;
    if (st_->ReadInput(s)) continue;
    const auto now = Clock::now();
    if (st_->Behind(s) && now - st_->lastShow >= kRefreshInterval) {
      Show(s);
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    if (left <= 0) return false;
    long long nap = std::min<long long>(left, kEscDelayMs);
    if (st_->Behind(s))
      nap = std::min<long long>(
          nap, std::max<long long>(
                   1, std::chrono::ceil<std::chrono::milliseconds>(st_->lastShow + kRefreshInterval - now).count()));
    WaitForInput(STDIN_FILENO, int(nap));
  }
}

// The terminal has no tones: the bell rings once when a tone starts.
void TerminalDevice::Sound(unsigned hz) {
  if (hz == 0 || st_->sounding) return;
  st_->sounding = true;
  beep();
}

void TerminalDevice::NoSound() { st_->sounding = false; }

void TerminalDevice::Delay(unsigned ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    ThrowIfSignalled();
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now());
    if (left.count() <= 0) return;
    const long long slice = std::min<long long>(left.count(), kWakeMs * 1000000LL);
    timespec ts{time_t(slice / 1000000000LL), long(slice % 1000000000LL)};
    nanosleep(&ts, nullptr);
  }
}

void TerminalDevice::BeginRaw() {
  ThrowIfSignalled();
  if (st_->raw) return;
  werase(stdscr);
  st_->SetCursorVisible(false);
  wnoutrefresh(stdscr);
  doupdate();
  st_->raw = true;
}

void TerminalDevice::WriteRaw(std::string_view bytes) {
  ThrowIfSignalled();
  WriteAll(bytes, ThrowIfSignalled);
}

void TerminalDevice::EndRaw() {
  if (!st_->raw) return;
  st_->raw = false;
  // Nothing the raw bytes left on the terminal is known, the cursor's
  // visibility neither: the terminal is cleared and the terminal library
  // told the cursor shows (which it then makes true), so that the next
  // showing hides it again where the cell under it asks. The text screen
  // is drawn whole at the next showing, which comes at once, as it is
  // now: the one shown before the raw output is out of date.
  clearok(curscr, TRUE);
  werase(stdscr);
  curs_set(1);
  st_->cursorVisibility = 1;
  st_->notice = false;
  st_->shownValid = false;
  st_->lastShow = {};
  if (st_->TooSmall()) {
    st_->ShowNotice();
    return;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

TerminalGeometry TerminalDevice::Geometry() const {
  if (const auto size = TtySize(STDOUT_FILENO); size && size->cols > 0 && size->rows > 0) return *size;
  TerminalGeometry g;
  g.cols = COLS;
  g.rows = LINES;
  return g;
}

ColourDepth TerminalDevice::Depth() const { return st_->depth; }

uint64_t TerminalDevice::Resumes() const { return st_->resumes; }

TerminfoColours LookUpTerminfoColours(const char* term) {
  TerminfoColours c;
  int lookup = 0;
  if (term == nullptr || *term == '\0' || setupterm(term, STDOUT_FILENO, &lookup) != OK) return c;
  c.colours = tigetnum("colors");
  c.pairs = tigetnum("pairs");
  del_curterm(cur_term);
  return c;
}

}  // namespace alg
