#include "graphics/TerminalProbe.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "console/Tty.h"

namespace alg {

const char kProbeQueries[] =
    "\x1b"
    "7"                                           // keep the cursor
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
    "\x1b[14t"                                    // text area in pixels
    "\x1b[16t"                                    // one cell in pixels
    "\x1b[?2;4;0S"                                // the largest sixel picture
    "\x1b[?u"                                     // keyboard protocol
    "\x1b[c";                                     // device attributes

const char kKeyboardProbeQueries[] =
    "\x1b"
    "7"
    "\x1b[?u"
    "\x1b[c";

namespace {

// The numbers of a control sequence's parameters ("4;600;800").
std::vector<int> Parameters(std::string_view p) {
  std::vector<int> out;
  int v = 0;
  bool any = false;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (v > 1000000) v = 1000000;
      any = true;
    } else if (c == ';') {
      out.push_back(any ? v : 0);
      v = 0;
      any = false;
    }
  }
  out.push_back(any ? v : 0);
  return out;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

TerminalCapabilities ParseProbeReply(std::string_view reply) {
  TerminalCapabilities caps;
  std::size_t i = 0;
  while (i < reply.size()) {
    if (reply[i] != '\x1b' || i + 1 >= reply.size()) {
      ++i;
      continue;
    }
    const char kind = reply[i + 1];
    if (kind == '_') {
      // The string ends at its first ESC, which is ST (ESC \) when the
      // string is whole; any other ESC cuts it short and starts afresh, and
      // a string with no ESC after it never ended (a typed ESC _, a garbled
      // answer): the answers after it still count.
      const std::size_t end = reply.find('\x1b', i + 2);
      if (end == std::string_view::npos) {
        i += 2;
        continue;
      }
      if (end + 1 >= reply.size() || reply[end + 1] != '\\') {
        i = end;
        continue;
      }
      const std::string_view body = reply.substr(i + 2, end - i - 2);
      if (body.size() > 1 && body[0] == 'G') {
        const std::size_t semi = body.find(';');
        if (semi != std::string_view::npos && body.substr(semi + 1) == "OK") {
          std::string_view keys = body.substr(1, semi - 1);
          while (!keys.empty()) {
            const std::size_t comma = keys.find(',');
            if (keys.substr(0, comma) == "i=31") caps.kitty = true;
            keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 1);
          }
        }
      }
      i = end + 2;
    } else if (kind == '[') {
      // Parameter bytes, then one final byte.
      std::size_t j = i + 2;
      while (j < reply.size() && (unsigned char)reply[j] >= 0x20 && (unsigned char)reply[j] < 0x40) ++j;
      if (j >= reply.size()) break;
      const std::string_view params = reply.substr(i + 2, j - i - 2);
      const char final = reply[j];
      if ((unsigned char) final < 0x40 || (unsigned char) final > 0x7E) {
        // Cut short by another byte, an ESC perhaps: that byte starts afresh.
        i = j;
        continue;
      }
      if (final == 'c' && !params.empty() && params[0] == '?') {
        caps.answered = true;
        caps.attributes = Parameters(params.substr(1));
        for (std::size_t k = 1; k < caps.attributes.size(); ++k)
          if (caps.attributes[k] == 4) caps.sixel = true;
      } else if (final == 'S' && !params.empty() && params[0] == '?') {
        // Item 2 (the sixel picture's size), status 0 (done): width, height.
        // The query reads the maximum (action 4), not the current size
        // (action 1), which is the window's at start-up and would hold the
        // picture to it after the window grew; xterm answers neither
        // without the third parameter.
        const std::vector<int> p = Parameters(params.substr(1));
        if (p.size() == 4 && p[0] == 2 && p[1] == 0 && p[2] > 0 && p[3] > 0) {
          caps.sixelMaxWidth = p[2];
          caps.sixelMaxHeight = p[3];
        }
      } else if (final == 'u' && !params.empty() && params[0] == '?') {
        caps.keyboardProtocol = true;
        caps.keyboardFlags = Parameters(params.substr(1))[0];
      } else if (final == 't') {
        const std::vector<int> p = Parameters(params);
        if (p.size() == 3 && p[0] == 4) {
          caps.pixelHeight = p[1];
          caps.pixelWidth = p[2];
        } else if (p.size() == 3 && p[0] == 6) {
          caps.cellHeight = p[1];
          caps.cellWidth = p[2];
        }
      }
      i = j + 1;
    } else {
      ++i;  // a lone ESC: what follows it may start an answer
    }
  }
  return caps;
}

bool ProbeReplyComplete(std::string_view reply) {
  for (std::size_t i = reply.find("\x1b[?"); i != std::string_view::npos; i = reply.find("\x1b[?", i + 1)) {
    std::size_t j = i + 3;
    while (j < reply.size() && ((reply[j] >= '0' && reply[j] <= '9') || reply[j] == ';')) ++j;
    if (j < reply.size() && reply[j] == 'c') return true;
  }
  return false;
}

int ProbeTimeoutMs() { return std::getenv("SSH_CONNECTION") ? 1000 : 200; }

std::string ProbeTerminal(const std::string& ttyPath, int timeoutMs, std::string_view queries) {
  Tty tty(ttyPath);
  const int fd = tty.Descriptor();
  std::string reply;
  if (tty.MakeRaw() && WriteAll(fd, queries)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ProbeReplyComplete(reply)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const int ready = WaitForInput(fd, int(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      reply.append(buf, std::size_t(n));
    }
    // Back to the kept cursor; wipe what a terminal printed of a query it
    // does not know. An answer cut short by the timeout is dropped, so that
    // its first part does not reach the program as keys.
    WriteAll(fd,
             "\x1b"
             "8\x1b[K");
    if (!ProbeReplyComplete(reply)) tty.DiscardInput();
  }
  return reply;
}

}  // namespace alg
