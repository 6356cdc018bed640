#include "app/Interactive.h"

#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "base/Messages.h"
#include "base/RunError.h"
#include "console/TerminalDevice.h"
#include "console/TerminalSignals.h"

namespace alg {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The variable that decides the character type and the locale name it
// holds, as the C library chooses: LC_ALL, else LC_CTYPE, else LANG; an
// empty variable counts as unset.
struct RequestedCtype {
  std::string variable, name;  // both empty when none is set
};
RequestedCtype FindRequestedCtype() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(variable);
    if (v != nullptr && *v != '\0') return {variable, v};
  }
  return {};
}

// Only the character type comes from the user's locale: numbers keep
// their decimal point whatever the locale says.
bool SetUpCtype() {
  const RequestedCtype requested = FindRequestedCtype();
  const bool loaded = std::setlocale(LC_CTYPE, "") != nullptr;
  const std::string codeset = loaded ? nl_langinfo(CODESET) : "";
  const CtypeChoice choice = ChooseCtype(requested.variable, requested.name, loaded, codeset);
  if (!choice.ok) {
    std::fprintf(stderr, "%s\n", choice.message.c_str());
    return false;
  }
  if (choice.useCUtf8 && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    std::fputs(Tr("algarismos: the locale C.UTF-8 is missing; the screen needs a UTF-8 locale\n"), stderr);
    return false;
  }
  return true;
}

void PrintLines(std::FILE* to, const std::string& text) {
  std::fputs(text.c_str(), to);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', to);
  std::fflush(to);
}

}  // namespace

CtypeChoice ChooseCtype(std::string_view variable, std::string_view requested, bool loaded, std::string_view codeset) {
  CtypeChoice choice;
  if (loaded && codeset == "UTF-8") return choice;
  const std::string name = Lower(requested);
  const bool unset = name.empty() || name == "c" || name == "posix";
  const bool namesUtf8 = name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  // No locale asked for, or a UTF-8 one that is not installed here: the
  // terminal very likely shows UTF-8, so the plain C.UTF-8 will do.
  if (unset || (!loaded && namesUtf8)) {
    choice.useCUtf8 = true;
    return choice;
  }
  // LC_ALL overrides LC_CTYPE, which overrides LANG: the advice names the
  // variable that will be heard.
  const std::string advised = variable == "LC_ALL" ? "LC_ALL" : "LC_CTYPE";
  choice.ok = false;
  choice.message = TrFill(
      "algarismos: the locale '{locale}' (from {variable}) does not use UTF-8, which the screen needs; start the "
      "program with a UTF-8 locale, for example: {advised}=C.UTF-8 algarismos",
      {{"locale", requested}, {"variable", variable}, {"advised", advised}});
  return choice;
}

int RunInteractive(const std::function<void(Console&)>& body, const InteractiveOptions& options) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs(Tr("algarismos: the interactive program needs a terminal on standard input and output\n"), stderr);
    return kExitNoTerminal;
  }
  if (!SetUpCtype()) return kExitNoTerminal;

  TerminalSignalGuard signals;
  std::optional<TerminalDevice> device;
  return RunAndReport(
      [&] {
        const TerminalSetup setup = options.probeTerminal ? options.probeTerminal() : TerminalSetup{};
        device.emplace(setup);
        Console console(*device);
        body(console);
        device->Show(console.screen);
      },
      [&] { device.reset(); });
}

int RunAndReport(const std::function<void()>& session, const std::function<void()>& restore) {
  try {
    session();
    restore();
    return 0;
  } catch (const Interrupted& e) {
    restore();
    if (!e.note.empty()) std::fprintf(stderr, "%s\n", e.note.c_str());
    return ExitCodeForSignal(e.signal);
  } catch (const RunError& e) {
    restore();
    std::fprintf(stderr, "%s\n", RunErrorLine(e).c_str());
    if (const auto* advised = dynamic_cast<const AdvisedRunError*>(&e))
      std::fprintf(stderr, "%s\n", advised->advice.c_str());
    if (!e.note.empty()) std::fprintf(stderr, "%s\n", e.note.c_str());
    return e.code;
  } catch (const ProgramAbort& e) {
    restore();
    PrintLines(stdout, e.lines);
    return e.code;
  } catch (const std::bad_alloc&) {
    restore();
    std::fprintf(stderr, "%s\n", RunErrorLine(RunError(kHeapExhausted, "")).c_str());
    return kHeapExhausted;
  } catch (const TerminalUnusable& e) {
    restore();
    std::fprintf(stderr, "%s\n", e.what());
    return kExitNoTerminal;
  } catch (const std::exception& e) {
    restore();
    std::fprintf(stderr, "%s\n", TrFill("algarismos: internal error: {what}", {{"what", e.what()}}).c_str());
    return kExitInternal;
  } catch (...) {
    restore();
    std::fputs(Tr("algarismos: internal error\n"), stderr);
    return kExitInternal;
  }
}

}  // namespace alg
