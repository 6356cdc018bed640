// The yes/no question before a file is replaced, and the dialog that saves
// the patterns. Both draw their boxes straight on the screen and leave
// them there; the caller repaints.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Files.h"
#include "console/Device.h"
#include "console/Popups.h"

namespace alg {

// What a failed save's run-time error code means, in the screen's
// language, at most 22 characters ("acesso negado", "disco cheio");
// empty for a code the program does not raise.
std::string_view SaveErrorWords(const Screen& s, int code);

// A framed yes/no question: a single-line box on the absolute corners
// (left, top)-(right, bottom), the question from column textColumn of its
// first interior row. Waits for S (in English Y too) or N in either
// case, or Enter; true for yes, Enter and N mean no. Other keys are ignored, an extended key with its
// scan code.
bool AskYesNo(Console& c, int left, int top, int right, int bottom, int textColumn, std::string_view question);

// A setting's pop-up, as the operation screen has it: a 40x3 pop-up at
// column 21, row 20 (wider for a longer prompt, about the same centre)
// with the title, the prompt on its second line, and a
// line of up to 12 characters read again until accept takes it (true) or
// it is left empty; then the pop-up closes.
void AskInPopup(Console& c, PopupStack& popups, std::string_view title, std::string_view prompt, uint8_t attr,
                const std::function<bool(const std::string& line)>& accept);

// The framed question "OVERWRITE <name> ? (S/N)" in the screen's
// language: a single-line box on
// the absolute corners (left, top)-(right, bottom), the question from
// column textColumn of its first interior row, name shown as the code
// page 437 text it is. Waits for S or N in either case, or Enter; true
// for S, Enter and N mean no. Other keys are ignored, an extended key
// with its scan code (Delete, 0 and 83, is no S).
bool ConfirmOverwrite(Console& c, int left, int top, int right, int bottom, int textColumn, std::string_view name);

// What a save dialog saves: what the file becomes ("pattern" or
// "network"), the files the save must not replace (what the activity
// read), and the bytes. The dialog knows nothing of what the bytes are.
struct SaveJob {
  std::string_view writes;
  std::vector<RunFile> keep;
  std::function<std::string()> bytes;
};

// Saves the job under fileName as a screen saves: judged by the save
// layer's guard (base/Files.h) before the question, asking first when
// something is there (naming the file a link would really replace, shown
// as code page 437 text), then written through what was judged. Returns
// false when the user said no; throws the run-time error that stopped
// the save (the guard's refusal is 5, a FIFO nobody reads a NoReaderError).
// The question box is drawn by ask with the name to show.
bool SaveJudged(const std::string& fileName, std::string_view shownName, const SaveJob& job,
                const std::function<bool(std::string_view shownName)>& ask, CodePage page = CodePage::Cp437);

// The dialog " Salve padrao no arquivo ": asks a base name of one to
// eight characters without a dot or a slash (anything else just clears
// the line: the file goes to the current folder),
// appends ext, asks before replacing an existing file and saves (the
// PatternSet, through save) under that name. It returns only once the file is written: a
// refused overwrite asks for a name again, and so does a save that fails
// (its message, with the error code, waits for a key first; a file
// replaced meanwhile is kept and the patterns saved beside it, which is
// said, and the dialog is left as after a save), so the
// patterns just drawn are never thrown away: "Erro ao gravar NAME
// (codigo 5: acesso negado)", in a box wide enough for it. The typed name is code page
// 437 text; the file system gets it as UTF-8.
void SavePatternsDialog(Console& c, std::string_view ext, const SaveJob& job);

// A save that failed: the name as the screen shows it, and the code.
struct SaveFailure {
  std::string shownName;
  int code = 0;
  bool noReader = false;  // a FIFO nobody reads
};

// Says why a save failed, "Erro ao gravar NAME (codigo 5: acesso
// negado)" or "Erro ao gravar NAME (FIFO sem leitor)", in a box on rows
// 12..14 wide enough for it, and waits for a key.
void ShowSaveFailure(Console& c, const SaveFailure& failure);
// Says where a save went when its file was replaced meanwhile and kept
// (SavedElsewhere): "NAME mudou; gravado em NAME.1" ("NAME changed;
// saved as NAME.1" in English), NAME as the screen
// shows it, in the same box; waits for a key. The save is done.
void ShowSavedElsewhere(Console& c, std::string_view shownName, const SavedElsewhere& e);
// The box of those two for any text of at most 76 characters, such as
// "Iteracao 3 nao dada, treino parado (codigo 205: estouro de real)";
// waits for a key.
void ShowErrorBox(Console& c, std::string_view text);
// The same box for a file that could not be read: "Erro ao ler NAME
// (codigo 2: arquivo nao encontrado)", or "Erro ao ler NAME (leitura
// interrompida)" for a read given up while it waited (ReadGivenUp).
void ShowLoadFailure(Console& c, std::string_view shownName, const RunError& e);

// A read a screen gave up with ESC while it waited for a FIFO's bytes.
struct ReadGivenUp : RunError {
  explicit ReadGivenUp(const std::string& shownName) : RunError(kAccessDenied, shownName + ": reading given up") {}
};

// A screen's read of a FIFO or a device, which may wait for bytes (see
// ReadFileBytes), with the keyboard still read: once it waits, a box on
// rows 12..14 says "Esperando NAME (ESC desiste)"; ESC gives the read up
// (the hook throws ReadGivenUp), other keys are dropped, Ctrl+C and the
// signals end the program as on every screen. The rows under the box come
// back when this goes.
class ReadWait {
 public:
  ReadWait(Console& c, std::string shownName);
  ~ReadWait();
  ReadWait(const ReadWait&) = delete;
  ReadWait& operator=(const ReadWait&) = delete;
  // What the read calls while it waits.
  WhileWaiting Hook();

 private:
  Console& c_;
  std::string shownName_;
  std::vector<uint8_t> under_;  // the rows the box covers, once it shows
  uint8_t attr_ = 0;
};

// The save dialog itself, with its title, for the kind of file ext names:
// first the failure of an earlier save when there was one, then the name
// asked until a save succeeds (true). With an abandonQuestion, an empty
// name asks it (an "S/N" question of at most 76 characters) and S gives up
// without saving (false); without one an empty name just clears the line.
bool SaveDataDialog(Console& c, std::string_view title, std::string_view ext, std::string_view abandonQuestion,
                    const std::optional<SaveFailure>& failed, const SaveJob& job);

}  // namespace alg
