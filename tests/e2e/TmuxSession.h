// The real program in a real terminal: a tmux server of its own (a private
// socket, so that tests run side by side), one 80x25 pane running the
// binary, keys sent to it and its screen read back with colours.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace alg::e2e {

// One cell as the terminal shows it: its glyph (UTF-8) and the terminal's
// colour numbers (-1 for the terminal's default).
struct SeenCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool bold = false;
  bool reverse = false;
};

// A captured pane; columns and rows 1-based as the program counts them.
struct Capture {
  std::vector<std::vector<SeenCell>> rows;

  const SeenCell& At(int col, int row) const;
  // len glyphs from (col, row); blanks past a line's end.
  std::string Text(int col, int row, int len) const;
  std::string Row(int row) const;
  // The whole pane, one line per row, for failure messages.
  std::string Dump() const;
  // Whether the text occurs anywhere.
  bool Contains(const std::string& text) const;
  // The whole pane as one line: the rows' words, one space between each,
  // so that a text wrapped over several rows reads as one.
  std::string Words() const;
};

// Parses capture-pane -p -e output: text with SGR colour sequences.
Capture ParseCapture(const std::string& text);

// Output and exit status of a command run without a shell.
struct CommandResult {
  int status = -1;  // exit code, or 128 + signal
  std::string out;
};
// stdinFile and stderrFile, when given, become its standard input and
// standard error.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& stdinFile = "",
                         const std::string& stderrFile = "");

// A string as one word for sh.
std::string ShellQuote(const std::string& s);

// How long a wait goes on before it gives up: a bound for a broken
// program, not a pace. It is long, since a wait ends as soon as what it
// waits for is there, and a machine with every core busy may take seconds
// to show what a quiet one shows at once.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(30);

class TmuxSession {
 public:
  explicit TmuxSession(int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the binary in the pane, in a fresh folder, with TERM and
  // LANG=C.UTF-8 (extra "NAME=value" words override or add), its
  // standard error going to a file, and redirect (sh words such as
  // "> out.txt") after it. After it ends, the pane keeps showing what it
  // left, and the exit code and the terminal's settings are kept.
  void Start(const std::string& term = "tmux-256color", const std::vector<std::string>& env = {},
             const std::string& redirect = "");

  // An interactive shell with job control in the pane instead (bash, no
  // start-up files, the prompt "$ "), in a fresh folder with the
  // environment Start gives, and the binary started from it: Ctrl+Z stops
  // it there and fg brings it back.
  void StartInShell(const std::vector<std::string>& env = {});

  // tmux key names ("Enter", "Escape", "Up", "C-c") or literal keys.
  void Keys(const std::vector<std::string>& keys);
  // Resizes the window and waits until the running program has taken the
  // new size: below 80x25 until its notice names that size, otherwise
  // until no notice shows. The program drops the keys typed while its
  // notice shows, so keys sent after an enlarging need this wait. The
  // pane keeps an old notice until the program draws again, so the
  // notice gone is the program's own doing.
  bool Resize(int cols, int rows);
  // Resizes the window and returns at once, for a storm of resizes. A
  // Resize to a size the storm never took tells when it is over.
  void ResizeAtOnce(int cols, int rows);

  Capture Screen() const;
  // Polls the pane every 20 ms until ready(capture) or the deadline; on
  // a timeout, the last capture fails the test with what was seen.
  bool WaitFor(const std::function<bool(const Capture&)>& ready, const std::string& what,
               std::chrono::milliseconds deadline = kPatience);
  bool WaitForText(int col, int row, const std::string& text);

  // The program's exit code once it has ended.
  std::optional<int> WaitForExit(std::chrono::milliseconds deadline = kPatience);
  // stty -a of the pane's terminal right after the program ended.
  std::string SettingsAfterExit() const;
  // What the program wrote on stderr.
  std::string ErrorOutput() const;
  // A tmux format of the pane, e.g. "#{cursor_flag}".
  std::string PaneFormat(const std::string& format) const;
  // The program's process id while it runs (0 when not found).
  int ProgramPid() const;

  const std::string& folder() const { return dir_; }

 private:
  std::vector<std::string> Tmux(std::vector<std::string> args) const;
  // The pane running sh -c command, and the watchdog beside it.
  void Launch(const std::string& command);
  std::string socket_;
  std::string socketPath_;
  std::string dir_;
  int cols_, rows_;
};

}  // namespace alg::e2e
