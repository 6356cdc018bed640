/*
 * Drives a program in a real terminal by running tmux commands as child processes. Start and
 * StartInShell build a shell command for Launch, which creates the tmux server; keys and resizes
 * then go in through tmux, and Screen turns captured text into cells that WaitFor polls. The
 * program's exit code, terminal settings and standard error come back through files in the
 * session's own folder, so a Start must come before anything reads them. The destructor ends the
 * server and removes that folder.
 */
#include "e2e/TmuxSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace alg::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);

// A file that cannot be opened reads as an empty string, which is how ErrorOutput gives "" and
// ProgramPid gives 0 when there is nothing to read.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Applies one SGR sequence's parameters to a cell's colours.
void ApplySgr(const std::string& params, SeenCell& pen) {
  std::vector<int> p;
  std::stringstream ss(params);
  std::string item;
  while (std::getline(ss, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  // ESC[m carries no parameters and means a reset, the same as ESC[0m.
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen.fg = pen.bg = -1;
      pen.bold = pen.reverse = false;
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 7 || v == 27) {
      pen.reverse = v == 7;
    } else if (v >= 30 && v <= 37) {
      pen.fg = v - 30;
    } else if (v == 39) {
      pen.fg = -1;
    } else if (v >= 40 && v <= 47) {
      pen.bg = v - 40;
    } else if (v == 49) {
      pen.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // The bright colours follow the eight plain ones: 91 becomes 91 - 90 + 8 = 9.
      pen.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = p[i + 2];
      // Steps over the 5 and the colour number, or they would be read as codes of their own: the
      // last 1 of 38;5;1 would switch bold on.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      // A 24-bit colour has no terminal colour number, so its parameters are skipped and the pen
      // keeps the colour it had.
      i += 4;
    }
  }
}

// The process id keeps test processes running side by side apart, the counter the sessions within
// one process.
std::string UniqueSocket() {
  static std::atomic<int> counter{0};
  return "alg-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

const SeenCell& Capture::At(int col, int row) const {
  // Static, since At returns a reference that must outlive the call; positions outside the capture
  // share this one blank cell.
  static const SeenCell kNone;
  if (row < 1 || row > int(rows.size())) return kNone;
  const auto& r = rows[std::size_t(row - 1)];
  if (col < 1 || col > int(r.size())) return kNone;
  return r[std::size_t(col - 1)];
}

std::string Capture::Text(int col, int row, int len) const {
  std::string out;
  for (int c = col; c < col + len; ++c) out += At(c, row).glyph;
  return out;
}

std::string Capture::Row(int row) const {
  if (row < 1 || row > int(rows.size())) return {};
  return Text(1, row, int(rows[std::size_t(row - 1)].size()));
}

std::string Capture::Dump() const {
  std::string out;
  for (int r = 1; r <= int(rows.size()); ++r) out += Row(r) + "\n";
  return out;
}

// Searches row by row, so a text wrapped over two rows is not found here; Words is for that.
bool Capture::Contains(const std::string& text) const {
  for (int r = 1; r <= int(rows.size()); ++r)
    if (Row(r).find(text) != std::string::npos) return true;
  return false;
}

std::string Capture::Words() const {
  std::string out;
  for (int r = 1; r <= int(rows.size()); ++r) {
    std::istringstream words(Row(r));
    for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// The pen carries over from one line to the next, as tmux writes it.
Capture ParseCapture(const std::string& text) {
  Capture cap;
  SeenCell pen;
  std::vector<SeenCell> row;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      cap.rows.push_back(std::move(row));
      row.clear();
      ++i;
    } else if (ch == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      // The sequence runs up to its first byte from 0x40 to 0x7E. Only one ending in m changes the
      // pen, others are dropped. If the text stops inside a sequence, end is the text's size and
      // the loop ends.
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end < text.size() && text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      // The lead byte tells the UTF-8 length, so each code point fills one cell and columns count
      // code points, not bytes.
      std::size_t n = 1;
      if (ch >= 0xF0)
        n = 4;
      else if (ch >= 0xE0)
        n = 3;
      else if (ch >= 0xC0)
        n = 2;
      SeenCell cell = pen;
      cell.glyph = text.substr(i, n);
      row.push_back(cell);
      i += n;
    }
  }
  // Keeps a last line that lacks its newline; a text ending in a newline gains no empty row.
  if (!row.empty()) cap.rows.push_back(std::move(row));
  return cap;
}

// The status stays -1 when the pipe or the spawn fails, so it cannot be mistaken for an exit code.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& stdinFile,
                         const std::string& stderrFile) {
  CommandResult result;
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  if (!stdinFile.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinFile.c_str(), O_RDONLY, 0);
  if (!stderrFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end before reading, or read would never see the end of the
  // output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return result;
  }
  char buf[4096];
  // The pipe is emptied before waitpid: a child with more output than the pipe holds would
  // otherwise block while this process waited for it.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.out.append(buf, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by signal 9 gives 128 + 9 = 137, as a shell would report it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  // A quote cannot stand inside single quotes, so each one closes the word, adds an escaped quote
  // and opens it again: it's becomes 'it'\''s'.
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

TmuxSession::TmuxSession(int cols, int rows) : socket_(UniqueSocket()), cols_(cols), rows_(rows) {
  std::string tmpl = (fs::temp_directory_path() / "alg-e2e-XXXXXX").string();
  if (mkdtemp(tmpl.data()) != nullptr) dir_ = tmpl;
}

TmuxSession::~TmuxSession() {
  RunCommand(Tmux({"kill-server"}));
  // The server leaves its socket behind.
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
  if (!dir_.empty()) {
    // The overload with an error code, since a filesystem error thrown out of a destructor would
    // end the test process.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

std::vector<std::string> TmuxSession::Tmux(std::vector<std::string> args) const {
  // The empty configuration file keeps the user's own tmux settings out of the tests.
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

void TmuxSession::Start(const std::string& term, const std::vector<std::string>& env, const std::string& redirect) {
  // LC_ALL and LC_CTYPE would win over LANG, so they are removed. The extra words come after
  // these, and env lets the later assignment of a name win.
  std::string command =
      "cd " + ShellQuote(dir_) + " && env -u LC_ALL -u LC_CTYPE -u TMUX TERM=" + ShellQuote(term) + " LANG=C.UTF-8";
  for (const std::string& e : env) command += " " + ShellQuote(e);
  // The order matters. $? is saved before stty replaces it, and stty.txt is written before
  // exit.txt, so the settings are there once WaitForExit returns. The rename makes exit.txt appear
  // with its content complete, and sleep keeps the pane open. redirect goes in unquoted, as sh
  // must read it as syntax.
  command += " " + ShellQuote(ALGARISMOS_BINARY) + " " + redirect +
             " 2> stderr.txt; code=$?; stty -a > stty.txt 2>&1;" +
             " echo $code > exit.tmp && mv exit.tmp exit.txt; exec sleep 86400";
  Launch(command);
}

void TmuxSession::Launch(const std::string& command) {
  const CommandResult r = RunCommand(Tmux({"new-session", "-d", "-s", "e2e", "-x", std::to_string(cols_), "-y",
                                           std::to_string(rows_), "/bin/sh", "-c", command}));
  ASSERT_EQ(r.status, 0) << "tmux did not start: " << r.out;
  // Should this test process die before its teardown, a second window
  // ends the server (and the program) a moment later.
  const std::string watchdog = "while kill -0 " + std::to_string(getpid()) +
                               " 2>/dev/null; do sleep 1; done; tmux -L " + ShellQuote(socket_) + " kill-server";
  // With -d the new window does not become the current one, so the target e2e still means the
  // program's pane.
  RunCommand(Tmux({"new-window", "-d", "-t", "e2e:", "/bin/sh", "-c", watchdog}));
  // Asked while the server runs, as the destructor needs the path after the server is gone.
  socketPath_ = PaneFormat("#{socket_path}");
}

void TmuxSession::StartInShell(const std::vector<std::string>& env) {
  // exec puts bash in the place of sh, so the pane's process is bash and ProgramPid finds the
  // binary as its child. Nothing writes exit.txt or stty.txt on this path.
  std::string command =
      "cd " + ShellQuote(dir_) + " && exec env -u LC_ALL -u LC_CTYPE -u TMUX TERM=tmux-256color LANG=C.UTF-8 PS1='$ '";
  for (const std::string& e : env) command += " " + ShellQuote(e);
  command += " /bin/bash --norc --noprofile -i";
  Launch(command);
  ASSERT_TRUE(WaitFor([](const Capture& c) { return c.Text(1, 1, 2) == "$ "; }, "the shell's prompt"));
  Keys({ShellQuote(ALGARISMOS_BINARY) + " 2> stderr.txt", "Enter"});
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "e2e"};
  args.insert(args.end(), keys.begin(), keys.end());
  RunCommand(Tmux(args));
}

bool TmuxSession::Resize(int cols, int rows) {
  ResizeAtOnce(cols, rows);
  // The full stop searched for after the size keeps a notice for 70x20 from passing as one for
  // 70x2. Words is used since a narrow pane may wrap the notice.
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
  if (cols < 80 || rows < 25)
    return WaitFor([&](const Capture& c) { return c.Words().find("este tem " + size + ".") != std::string::npos; },
                   "the notice for " + size);
  return WaitFor(
      [&](const Capture& c) {
        // The row count rules out a capture taken at another height, which might show no notice
        // either.
        return int(c.rows.size()) == rows && c.Words().find("pelo menos 80x25") == std::string::npos;
      },
      "the screen back at " + size);
}

void TmuxSession::ResizeAtOnce(int cols, int rows) {
  RunCommand(Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)}));
}

Capture TmuxSession::Screen() const {
  // -N keeps the spaces at the ends of lines, so that their colours can be checked too.
  return ParseCapture(RunCommand(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"})).out);
}

bool TmuxSession::WaitFor(const std::function<bool(const Capture&)>& ready, const std::string& what,
                          std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  Capture cap;
  // The pane is looked at before the clock, so even a zero deadline gets one try. A timeout
  // records a failure without stopping the test; the caller decides by the result.
  do {
    cap = Screen();
    if (ready(cap)) return true;
    std::this_thread::sleep_for(kPoll);
  } while (Clock::now() < end);
  ADD_FAILURE() << "waited in vain for " << what << "; the pane shows:\n" << cap.Dump() << "stderr: " << ErrorOutput();
  return false;
}

bool TmuxSession::WaitForText(int col, int row, const std::string& text) {
  int len = 0;
  // Counts the bytes that do not continue a UTF-8 character, to match the cells Text reads: "não"
  // has 4 bytes and gives 3.
  for (unsigned char ch : text) len += (ch & 0xC0) != 0x80;
  return WaitFor([&](const Capture& c) { return c.Text(col, row, len) == text; },
                 "'" + text + "' at column " + std::to_string(col) + ", row " + std::to_string(row));
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  const std::string path = dir_ + "/exit.txt";
  do {
    if (fs::exists(path)) return std::atoi(ReadFile(path).c_str());
    std::this_thread::sleep_for(kPoll);
  } while (Clock::now() < end);
  ADD_FAILURE() << "the program did not end; the pane shows:\n" << Screen().Dump();
  return std::nullopt;
}

std::string TmuxSession::SettingsAfterExit() const { return ReadFile(dir_ + "/stty.txt"); }

std::string TmuxSession::ErrorOutput() const { return ReadFile(dir_ + "/stderr.txt"); }

std::string TmuxSession::PaneFormat(const std::string& format) const {
  std::string out = RunCommand(Tmux({"display-message", "-p", "-t", "e2e", format})).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The pane runs sh, and sh runs the program as its only child.
int TmuxSession::ProgramPid() const {
  const std::string shell = PaneFormat("#{pane_pid}");
  const std::string children = ReadFile("/proc/" + shell + "/task/" + shell + "/children");
  // The file lists ids separated by spaces; atoi takes the first and gives 0 for an empty list.
  return std::atoi(children.c_str());
}

}  // namespace alg::e2e
