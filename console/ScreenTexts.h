// Every text the screens show, in every language, in one table: a row a
// text, the cells its place has room for, then the text in each language.
// The screens read their texts here, and so do their tests; a test fails
// when a text no longer fits its place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/Language.h"
#include "console/Screen.h"

namespace alg {

// The texts by name, screen by screen. The table's rows are in this order.
enum class TextId : uint16_t {
  // The presentation screen.
  PresentationTitle,
  PresentationLine1,
  PresentationLine2,
  PresentationGroup,
  PresentationCredit1,
  PresentationCredit2,
  PresentationTeacher,
  PresentationCredit3,
  PresentationVersion,
  // The main menu.
  MenuTitle,
  MenuItem1,
  MenuItem2,
  MenuItem3,
  // The pattern editor ({} is the digit).
  EditorTitle,
  EditorLegend,
  EditorPrompt,
  // Dialogs, boxes and questions of every screen.
  SavePatternsTitle,
  SaveNetworkTitle,
  DiscardNetwork,
  OverwriteQuestion,  // {} is the file's name
  WriteFailed,
  ReadFailed,
  FailureCode,
  FifoNoReader,
  ReadGivenUp,
  WaitingForFile,  // {} is the file's name
  SavedElsewhere,  // {} is the file's name; the name the save took follows
  ErrorFileNotFound,
  ErrorPathNotFound,
  ErrorAccessDenied,
  ErrorReadPastEnd,
  ErrorShortWrite,
  ErrorInvalidNumber,
  ErrorHeapExhausted,
  ErrorRealOverflow,
  // The file picker.
  PickerTitle,
  PickerNone,
  // The training run and its statistics.
  HiddenTitle,
  HiddenPrompt,
  TrainingTitle,
  TrainingEscHint,
  TrainingAlfaHint,
  InfoTitle,
  InfoHidden,
  InfoNeurons,
  InfoIterations,
  InfoRate,
  InfoHits,
  InfoError,
  InfoInput,
  AlfaTitle,
  AlfaPrompt,
  AlfaStatus,
  OverflowStopped,  // {} is the iteration's number
  // The error graph, in the stroked font: plain ASCII.
  GraphTitle,
  GraphHint,
  GraphCredit1,
  GraphCredit2,
  GraphCredit3,
  GraphErrorAxis,
  GraphStepsAxis,
  GraphAborted,
  // The operation screen.
  OperationTitle,
  OperationLegend,
  OperationTestHeader,
  SweepHeader,
  GridPattern,
  GridInput,
  GridBp,
  GridKh,
  NoiseTitle,
  NoisePrompt,
  UrefTitle,
  UrefPrompt,
  ShowPatternTitle,
  ShowPatternPrompt,
  StatusNoise,
  StatusUref,
  StatusPatternOff,
  StatusPatternOn,
  StatusPatternOnFirst,
  TallyRight,
  TallyUnsure,
  TallyWrongBp,
  TallyWrongKh,
  TallyTotal,
  SweepCountPrompt,
  SweepKhPrompt,
  SweepBpPrompt,
  SweepEnd,
  // The workbench and its step panel.
  BenchTitle,
  BenchKeysLegend,
  BenchCommandsLegend,
  BenchTeachingKeysLegend,
  BenchTeachingCommandsLegend,
  BenchDigit,
  BenchHand,
  BenchOtherHand,
  BenchDistance,
  BenchNoNetwork1,
  BenchNoNetwork2,
  BenchBpOutputs,
  BenchKhInputs,
  BenchHidden1,
  BenchHidden2,
  BenchBpDecision,
  BenchKhDecision,
  BenchNoDecision,
  BenchOnTheBars,
  BenchPoint,
  BenchPoints,
  BenchPatternsChanged,
  BenchNetworkChanged,
  BenchStepNotTaken,
  BenchAbandonPatterns,
  BenchAbandonNetwork,
  BenchLeavePatterns,
  BenchLeaveNetwork,
  BenchLeaveBoth,
  BenchChangeHand,
  StepNumber,
  StepTarget,
  StepError,
  StepNetworkUnsaved,
  StepWeights,
  StepMuch,
  StepLittle,
  StepStill,
  StepOutput,
  StepHiddenTerm,
  StepOutputTerm,
  // Instead of the screen while the terminal is too small ({} is its size).
  TooSmall,
  Count
};

// Where a text is drawn: in the screen's cells, or by the error graph's
// stroked font or straight on the terminal, both of which take ASCII alone.
enum class TextPlace : uint8_t { Cells, Strokes, Terminal };

// One row of the table: the text's name, the cells its place has room for
// and the text in each language. The first texts are code page 437 bytes
// as the screens always showed them; the others are UTF-8, turned into
// the bytes of their language's code page when first asked for.
struct ScreenTextRow {
  TextId id;
  TextPlace place;
  int room;
  std::string_view classic, en, pt;
};
std::span<const ScreenTextRow> ScreenTextRows();

// The code page of a language's screens.
CodePage CodePageOf(Language language);
// The text in the language, in its code page's bytes.
std::string_view Tr(Language language, TextId id);
inline std::string_view Tr(const Screen& s, TextId id) { return Tr(s.language, id); }
// The cells the text's place has room for.
int RoomOf(TextId id);
// The text with its {} replaced by value.
std::string TrWith(const Screen& s, TextId id, std::string_view value);

// The screen speaks the language from now on: its texts, its code page.
void SetScreenLanguage(Screen& s, Language language);

// Whether a key answers yes to a question: S in every language, Y too in
// English.
bool IsYesKey(Language language, uint8_t upcasedKey);

// A full-width title line: text centred in width cells (a text as wide or
// wider is left as it is). Its underline: dashes under the title's
// non-blank stretch, blanks elsewhere.
std::string Centred(std::string_view text, std::size_t width);
std::string UnderlineOf(std::string_view title);
// text padded with blanks on the right to width cells.
std::string PaddedTo(std::string_view text, std::size_t width);

}  // namespace alg
