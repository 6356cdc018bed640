#include "console/Prompts.h"

#include <algorithm>

#include "base/FileNames.h"
#include "base/RunError.h"
#include "console/Cp437.h"
#include "console/FilePicker.h"
#include "console/Frames.h"
#include "console/KeyBytes.h"
#include "console/LineEditor.h"
#include "console/ScreenTexts.h"

namespace alg {

std::string_view SaveErrorWords(const Screen& s, int code) {
  switch (code) {
    case kFileNotFound:
      return Tr(s, TextId::ErrorFileNotFound);
    case kPathNotFound:
      return Tr(s, TextId::ErrorPathNotFound);
    case kAccessDenied:
      return Tr(s, TextId::ErrorAccessDenied);
    case kReadPastEnd:
      return Tr(s, TextId::ErrorReadPastEnd);
    case kShortWrite:
      return Tr(s, TextId::ErrorShortWrite);
    case kInvalidNumber:
      return Tr(s, TextId::ErrorInvalidNumber);
    case kHeapExhausted:
      return Tr(s, TextId::ErrorHeapExhausted);
    case kRealOverflow:
      return Tr(s, TextId::ErrorRealOverflow);
    default:
      return "";
  }
}

bool AskYesNo(Console& c, int left, int top, int right, int bottom, int textColumn, std::string_view question) {
  Screen& s = c.screen;
  SetWindow(s, left, top, right, bottom);
  DrawFrame(s, "", FrameStyles[0], kWhiteOnBlue, kWhiteOnBlue);
  s.attr = kWhiteOnBlue;
  ClearWindow(s);
  GotoXY(s, textColumn, 1);
  Write(s, question);
  s.attr = 0x11;
  ClearToEol(s);
  // Any key but yes (S, and Y in English), N and Enter is ignored, an
  // extended key whole: Delete (0, 83) is no S, the keypad's + (0, 78) no N.
  uint8_t key = 0;
  do {
    key = UpCase(ReadKey(c));
    if (key == kExtendedKey) {
      ReadKey(c);
      continue;
    }
  } while (key != kEnter && key != 'N' && !IsYesKey(s.language, key));
  return IsYesKey(s.language, key);
}

bool ConfirmOverwrite(Console& c, int left, int top, int right, int bottom, int textColumn, std::string_view name) {
  return AskYesNo(c, left, top, right, bottom, textColumn, TrWith(c.screen, TextId::OverwriteQuestion, name));
}

namespace {

// The save dialog's box: absolute columns 27..53 on rows 12..14, its
// interior one row of 25 columns.
constexpr int kDialogLeft = 27, kDialogRight = 53, kDialogTop = 12, kDialogBottom = 14;

struct BoxColumns {
  int left, right;
};

// A box on the dialog's rows wide enough to show a text of textLength
// characters from its first interior column, with one more cell for the
// hidden cursor so that the one-row interior never wraps and scrolls. It
// is the dialog's own box when the text fits there, else wider, keeping
// the dialog's centre.
BoxColumns BoxFor(int textLength) {
  const int width = std::max(kDialogRight - kDialogLeft + 1, textLength + 3);
  const int extra = width - (kDialogRight - kDialogLeft + 1);
  BoxColumns box{kDialogLeft - (extra + 1) / 2, kDialogRight + extra / 2};
  box.left = std::max(box.left, 1);
  box.right = std::min(box.right, kScreenCols);
  return box;
}

// A base name is one to eight characters without a dot or a slash: the
// file is saved in the current folder.
bool ValidBase(const std::string& base) {
  return !base.empty() && base.size() <= 8 && base.find_first_of("./") == std::string::npos;
}

// The cells of the dialog's rows, to put back what a wider box covered.
std::vector<uint8_t> SaveDialogRows(Screen& s) {
  SetWindow(s, 1, kDialogTop, kScreenCols, kDialogBottom);
  return SaveRect(s);
}

void RestoreDialogRows(Screen& s, const std::vector<uint8_t>& cells) {
  SetWindow(s, 1, kDialogTop, kScreenCols, kDialogBottom);
  RestoreRect(s, cells);
}

}  // namespace

namespace {

void ShowFileFailure(Console& c, std::string_view what, std::string_view shownName, int code, std::string_view reason) {
  const Screen& s = c.screen;
  std::string text(what);
  text += shownName;
  if (!reason.empty()) {
    text += " (";
    text += reason;
    text += ")";
  } else {
    text += Tr(s, TextId::FailureCode);
    text += std::to_string(code);
    if (const std::string_view words = SaveErrorWords(s, code); !words.empty()) {
      text += ": ";
      text += words;
    }
    text += ")";
  }
  ShowErrorBox(c, text);
}

}  // namespace

namespace {

// The message box on the dialog's rows, wide enough for text.
void DrawTextBox(Screen& s, std::string_view text) {
  const BoxColumns box = BoxFor(int(text.size()));
  SetWindow(s, box.left, kDialogTop, box.right, kDialogBottom);
  DrawFrame(s, "", FrameStyles[0], kWhiteOnBlue, kWhiteOnBlue);
  s.attr = kWhiteOnBlue;
  ClearWindow(s);
  Write(s, text);
  s.attr = 0x11;
  ClearToEol(s);
}

}  // namespace

// An extended key's scan code is read with its 0, so that it does not end
// up in the next name.
void ShowErrorBox(Console& c, std::string_view text) {
  DrawTextBox(c.screen, text);
  if (ReadKey(c) == 0) ReadKey(c);
}

void ShowSaveFailure(Console& c, const SaveFailure& failure) {
  ShowFileFailure(c, Tr(c.screen, TextId::WriteFailed), failure.shownName, failure.code,
                  failure.noReader ? Tr(c.screen, TextId::FifoNoReader) : "");
}

void ShowSavedElsewhere(Console& c, std::string_view shownName, const SavedElsewhere& e) {
  // The result's name is the file's with ".N" added.
  const std::size_t dot = e.aside.rfind('.');
  std::string text = TrWith(c.screen, TextId::SavedElsewhere, shownName);
  text += shownName;
  text += std::string_view(e.aside).substr(dot == std::string::npos ? e.aside.size() : dot);
  ShowErrorBox(c, text);
}

void ShowLoadFailure(Console& c, std::string_view shownName, const RunError& e) {
  const bool givenUp = dynamic_cast<const ReadGivenUp*>(&e) != nullptr;
  ShowFileFailure(c, Tr(c.screen, TextId::ReadFailed), shownName, e.code,
                  givenUp ? Tr(c.screen, TextId::ReadGivenUp) : "");
}

ReadWait::ReadWait(Console& c, std::string shownName) : c_(c), shownName_(std::move(shownName)) {}

ReadWait::~ReadWait() {
  if (under_.empty()) return;
  Screen& s = c_.screen;
  SetWindow(s, 1, kDialogTop, kScreenCols, kDialogBottom);
  RestoreRect(s, under_);
  SetWindow(s, 1, 1, kScreenCols, kScreenRows);
  s.attr = attr_;
}

WhileWaiting ReadWait::Hook() {
  return [this] {
    Screen& s = c_.screen;
    if (under_.empty()) {
      attr_ = s.attr;
      SetWindow(s, 1, kDialogTop, kScreenCols, kDialogBottom);
      under_ = SaveRect(s);
      DrawTextBox(s, TrWith(s, TextId::WaitingForFile, shownName_));
      c_.device.Show(s);
    }
    while (KeyPressed(c_)) {
      const uint8_t key = ReadKey(c_);
      if (key == 0)
        ReadKey(c_);  // an extended key's scan code is no ESC
      else if (key == kEsc)
        throw ReadGivenUp(shownName_);
    }
  };
}

void AskInPopup(Console& c, PopupStack& popups, std::string_view title, std::string_view prompt, uint8_t attr,
                const std::function<bool(const std::string& line)>& accept) {
  Screen& s = c.screen;
  // 40 columns, wider for a longer prompt: the prompt, twelve characters
  // typed and a blank either side, keeping the box's centre.
  const int width = std::max(40, int(std::max(prompt.size() + 16, title.size() + 4)));
  OpenPopup(s, popups, 21 - (width - 40) / 2, 20, width, 3, title, attr, attr);
  for (;;) {
    ClearWindow(s);
    WriteLn(s);
    Write(s, prompt);
    const std::string text = ReadLine(c, 12);
    if (text.empty() || accept(text)) break;
  }
  ClosePopup(s, popups);
}

void SavePatternsDialog(Console& c, std::string_view ext, const SaveJob& job) {
  SaveDataDialog(c, Tr(c.screen, TextId::SavePatternsTitle), ext, "", std::nullopt, job);
}

bool SaveJudged(const std::string& fileName, std::string_view shownName, const SaveJob& job,
                const std::function<bool(std::string_view shownName)>& ask, CodePage page) {
  SaveTarget target = JudgeScreenSave({"", fileName, job.writes}, job.keep);
  if (target.Exists()) {
    // Through a link, the question names the file that would be lost.
    const std::string replaced = ReplacedName(target);
    const std::string shown =
        replaced == fileName ? std::string(shownName) : ShownName(replaced, page).value_or(replaced);
    if (!ask(shown)) return false;
  }
  target.Save(job.bytes());
  return true;
}

bool SaveDataDialog(Console& c, std::string_view title, std::string_view ext, std::string_view abandonQuestion,
                    const std::optional<SaveFailure>& failed, const SaveJob& job) {
  Screen& s = c.screen;
  if (failed) {
    const std::vector<uint8_t> under = SaveDialogRows(s);
    ShowSaveFailure(c, *failed);
    RestoreDialogRows(s, under);
  }
  // The box is the dialog's own, wider for a longer title.
  const BoxColumns titled = BoxFor(int(title.size()) - 1);
  for (;;) {
    SetWindow(s, titled.left, kDialogTop, titled.right, kDialogBottom);
    DrawFrame(s, title, FrameStyles[0], kWhiteOnBlue, kWhiteOnBlue);
    s.attr = kWhiteOnBlue;
    ClearWindow(s);
    std::string base = ReadLine(c, 10);
    while (!ValidBase(base) && !(base.empty() && !abandonQuestion.empty())) {
      ClearWindow(s);
      base = ReadLine(c, 10);
    }
    if (base.empty()) {
      // Nothing typed: the one way out, asked first so that a stray Enter
      // or ESC loses nothing.
      const std::vector<uint8_t> under = SaveDialogRows(s);
      const BoxColumns box = BoxFor(int(abandonQuestion.size()));
      if (AskYesNo(c, box.left, kDialogTop, box.right, kDialogBottom, 1, abandonQuestion)) return false;
      RestoreDialogRows(s, under);
      continue;
    }
    const std::string shownName = base + std::string(ext);
    const std::string fileName = PageToUtf8(s.codePage, shownName);

    const std::vector<uint8_t> under = SaveDialogRows(s);
    try {
      const bool saved = SaveJudged(
          fileName, shownName, job,
          [&](std::string_view shown) {
            const BoxColumns box = BoxFor(int(TrWith(s, TextId::OverwriteQuestion, shown).size()));
            return ConfirmOverwrite(c, box.left, kDialogTop, box.right, kDialogBottom, 1, shown);
          },
          s.codePage);
      if (saved) return true;
    } catch (const SavedElsewhere& e) {
      ShowSavedElsewhere(c, shownName, e);
      RestoreDialogRows(s, under);
      return true;
    } catch (const NoReaderError&) {
      ShowSaveFailure(c, {shownName, kAccessDenied, true});
    } catch (const RunError& e) {
      ShowSaveFailure(c, {shownName, e.code});
    }
    RestoreDialogRows(s, under);
  }
}

}  // namespace alg
