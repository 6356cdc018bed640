/*
 * Keeps the wording of the screens in one compile-time table and hands it out by language. A row
 * carries the first wording as ready code page bytes and two translations in UTF-8; the first
 * lookup turns both translations into page bytes, one byte a cell, and keeps them for the rest of
 * the run, while the first wording comes straight from the table. Lookups use a name's numeric
 * value as the index, so the table must follow the enumeration, which is checked at compile time.
 * The chosen language lives in the Screen, whose language and code page are set together. The
 * layout helpers at the end work on converted text, where the size in bytes is the width in cells.
 */
#include "console/ScreenTexts.h"

#include <array>
#include <stdexcept>

namespace alg {
namespace {

using enum TextId;
// Short names that keep a table row readable. Rows marked kStrokes or kTerminal stay in plain
// ASCII even in Portuguese, as in "NUMERO DE PASSOS", so their bytes are the same in UTF-8 and in
// both code pages. The place follows how a text is drawn and not the screen it belongs to:
// GraphAborted stands among the graph's texts but is a kCells row.
constexpr TextPlace kCells = TextPlace::Cells, kStrokes = TextPlace::Strokes, kTerminal = TextPlace::Terminal;

// A row a text: its name, its place, the cells it may fill there, then the
// text as the screens first showed it (code page 437 bytes), in English
// and in Portuguese (both UTF-8). Where a line is centred or padded by the
// screen, the room is the line's width and the texts need no blanks. A
// {} (the value the screen puts in) counts as its two characters.
constexpr ScreenTextRow kRows[] = {
    // The presentation box: interior columns 7..71, texts from its column 3.
    {PresentationTitle, kCells, 63, " Trabalho Pr\x86tico de Redes Neurais ", " Neural Networks Coursework ",
     " Trabalho Prático de Redes Neurais "},
    {PresentationLine1, kCells, 62, "Reconhecimento de Algarismos pelo M\x82todo de Backpropagation",
     "Recognition of Digits by the Backpropagation Method",
     "Reconhecimento de Algarismos pelo Método de Backpropagation"},
    {PresentationLine2, kCells, 64, "            e Backpropagation + Kohonen",
     "            and Backpropagation + Kohonen", "            e Backpropagation + Kohonen"},
    {PresentationGroup, kCells, 62,
     "Nome dos Componentes do Grupo :", "Names of the Group's Members :", "Nome dos Componentes do Grupo :"},
    {PresentationCredit1, kCells, 48, " Equipe do projeto algarismos", " The algarismos project team",
     " Equipe do projeto algarismos"},
    {PresentationCredit2, kCells, 48, " Colaboradores e revisores", " Contributors and reviewers",
     " Colaboradores e revisores"},
    {PresentationTeacher, kCells, 62,
     "Nome do Professor Orientador :", "Name of the Supervising Teacher :", "Nome do Professor Orientador :"},
    // Padded by the screen so that the version mark starts at column 49.
    {PresentationCredit3, kCells, 33, " Professor(a) da disciplina      ", " Teacher of the course",
     " Professor(a) da disciplina"},
    {PresentationVersion, kCells, 16, "Versao 2", "Version 2", "Versão 2"},

    // The menu's box is as wide as its longest item needs.
    {MenuTitle, kCells, 36,
     " Op\x87\x95"
     "es ",
     " Options ", " Opções "},
    {MenuItem1, kCells, 36, "Entrar com o Padr\xA0o", "Enter the Patterns", "Entrar com o Padrão"},
    {MenuItem2, kCells, 36, "Treinar a Rede", "Train the Network", "Treinar a Rede"},
    {MenuItem3, kCells, 36, "Opera\x87\xA0o", "Operation", "Operação"},

    // The editor's lines from column 4, 72 wide, centred.
    {EditorTitle, kCells, 72, "              ***   ENTRAR COM OS PADROES DOS NUMEROS   ***             ",
     "***   ENTER THE PATTERNS OF THE DIGITS   ***", "***   ENTRAR COM OS PADRÕES DOS NÚMEROS   ***"},
    {EditorLegend, kCells, 72, "              Teclas permitidas : ESC, RET, TAB, \x1B, \x1A, \x19, \x18             ",
     "Keys: ESC, RET, TAB, ←, →, ↓, ↑", "Teclas permitidas: ESC, RET, TAB, ←, →, ↓, ↑"},
    // The prompt on 72 columns: its {} takes two, the digit one.
    {EditorPrompt, kCells, 73, "                   Entre com o padrao do algarismo '{}'                  ",
     "Draw the pattern of the digit '{}'", "Entre com o padrão do algarismo '{}'"},

    // The dialogs' boxes grow to fit their texts.
    {SavePatternsTitle, kCells, 40, " Salve padrao no arquivo ", " Save the patterns as ",
     " Salve o padrão no arquivo "},
    {SaveNetworkTitle, kCells, 40, " Salve a rede no arquivo ", " Save the network as ", " Salve a rede no arquivo "},
    {DiscardNetwork, kCells, 76, "Descartar a rede treinada ? (S/N)", "Discard the trained network? (Y/N)",
     "Descartar a rede treinada? (S/N)"},
    {OverwriteQuestion, kCells, 64, "OVERWRITE {} ? (S/N)", "OVERWRITE {} ? (Y/N)", "SUBSTITUIR {} ? (S/N)"},
    {WriteFailed, kCells, 20, "Erro ao gravar ", "Cannot write ", "Erro ao gravar "},
    {ReadFailed, kCells, 20, "Erro ao ler ", "Cannot read ", "Erro ao ler "},
    {FailureCode, kCells, 10, " (codigo ", " (code ", " (código "},
    {FifoNoReader, kCells, 22, "FIFO sem leitor", "FIFO with no reader", "FIFO sem leitor"},
    {ReadGivenUp, kCells, 22, "leitura interrompida", "reading given up", "leitura interrompida"},
    // While a FIFO's writer is awaited, in a box as wide as it needs.
    {WaitingForFile, kCells, 60, "Esperando {} (ESC desiste)", "Waiting for {} (ESC gives up)",
     "Esperando {} (ESC desiste)"},
    // A save kept beside a file replaced meanwhile, the name it took after.
    {SavedElsewhere, kCells, 40, "{} mudou; gravado em ", "{} changed; saved as ", "{} mudou; gravado em "},
    {ErrorFileNotFound, kCells, 22, "arquivo nao encontrado", "file not found", "arquivo não encontrado"},
    {ErrorPathNotFound, kCells, 22, "caminho nao encontrado", "path not found", "caminho não encontrado"},
    {ErrorAccessDenied, kCells, 22, "acesso negado", "access denied", "acesso negado"},
    {ErrorReadPastEnd, kCells, 22, "arquivo curto demais", "file too short", "arquivo curto demais"},
    {ErrorShortWrite, kCells, 22, "disco cheio", "disk full", "disco cheio"},
    {ErrorInvalidNumber, kCells, 22, "numero invalido", "invalid number", "número inválido"},
    {ErrorHeapExhausted, kCells, 22, "memoria esgotada", "out of memory", "memória esgotada"},
    {ErrorRealOverflow, kCells, 22, "estouro de real", "real overflow", "estouro de real"},

    // The picker's box: 22 interior columns, the names right-aligned.
    {PickerTitle, kCells, 22, " Arquivos Disponiveis ", " Files Available ", " Arquivos Disponíveis "},
    {PickerNone, kCells, 21, "        Nenhum", "        None", "        Nenhum"},

    // The training run.
    {HiddenTitle, kCells, 40, " Camada Escondida ", " Hidden Layer ", " Camada Escondida "},
    {HiddenPrompt, kCells, 70,
     " Num. de neuronios ( 1 a [10] ) : ", " Number of neurons ( 1 to [10] ) : ", " Núm. de neurônios ( 1 a [10] ) : "},
    {TrainingTitle, kCells, 41, "       ****  MODO DE TREINAMENTO ****    ", "****  TRAINING MODE ****",
     "****  MODO DE TREINAMENTO ****"},
    {TrainingEscHint, kCells, 41, "        <ESC> - Termina Treinamento      ", "        <ESC> - Ends the Training",
     "        <ESC> - Termina o Treinamento"},
    {TrainingAlfaHint, kCells, 41, "        <A>   - Altera Valor de Alfa     ", "        <A>   - Changes Alpha",
     "        <A>   - Altera o Valor de Alfa"},
    // The statistics' box: 39 interior columns; a label, blanks up to its
    // colon in column 21, then the value.
    {InfoTitle, kCells, 37, " Informacoes ", " Information ", " Informações "},
    {InfoHidden, kCells, 17, "Camada Escondida", "Hidden Layer", "Camada Escondida"},
    {InfoNeurons, kCells, 11, "Neuronios", "Neurons", "Neurônios"},
    {InfoIterations, kCells, 17, "No. de Iteracoes", "Iterations", "Nº de Iterações"},
    {InfoRate, kCells, 17, "Taxa Treinamento", "Training Rate", "Taxa Treinamento"},
    {InfoHits, kCells, 17, "Taxa de Acerto", "Hit Rate", "Taxa de Acerto"},
    {InfoError, kCells, 17, "Erro Quadratico", "Quadratic Error", "Erro Quadrático"},
    {InfoInput, kCells, 17, "Entrada da Rede", "Network Input", "Entrada da Rede"},
    {AlfaTitle, kCells, 36, " ALFA ", " ALPHA ", " ALFA "},
    {AlfaPrompt, kCells, 24, "NOVO ALFA = ", "NEW ALPHA = ", "NOVO ALFA = "},
    {AlfaStatus, kCells, 10, "ALFA =  ", "ALPHA = ", "ALFA =  "},
    // In an error box, before the code and its words.
    {OverflowStopped, kCells, 42, "Iteracao {} nao dada, treino parado", "Iteration {} not taken, training stopped",
     "Iteração {} não dada, treino parado"},

    // The error graph.
    {GraphTitle, kStrokes, 50, "TELA DE APRESENTACAO DO GRAFICO DO ERRO QUADRATICO", "THE GRAPH OF THE QUADRATIC ERROR",
     "TELA DE APRESENTACAO DO GRAFICO DO ERRO QUADRATICO"},
    {GraphHint, kStrokes, 50, "APERTE QUALQUER TECLA PARA RETONAR A TELA TEXTO!",
     "PRESS ANY KEY TO GO BACK TO THE TEXT SCREEN!", "APERTE QUALQUER TECLA PARA RETORNAR A TELA TEXTO!"},
    {GraphCredit1, kStrokes, 30, "ALGARISMOS", "ALGARISMOS", "ALGARISMOS"},
    {GraphCredit2, kStrokes, 30, "REDE NEURAL BACKPROPAGATION", "BACKPROPAGATION NETWORK",
     "REDE NEURAL BACKPROPAGATION"},
    {GraphCredit3, kStrokes, 30, "RECONHECIMENTO DE DIGITOS", "RECOGNITION OF DIGITS", "RECONHECIMENTO DE DIGITOS"},
    {GraphErrorAxis, kStrokes, 17, " VALOR DO ERRO", " ERROR VALUE", " VALOR DO ERRO"},
    {GraphStepsAxis, kStrokes, 20, " NUMERO DE PASSOS", " NUMBER OF STEPS", " NUMERO DE PASSOS"},
    {GraphAborted, kCells, 40, "Programa Abortado...", "Program Aborted...", "Programa Abortado..."},

    // The operation screen: lines from column 4, 73 wide.
    {OperationTitle, kCells, 73, "                      ****  MODO DE OPERACAO ****                        ",
     "****  OPERATION MODE ****", "****  MODO DE OPERAÇÃO ****"},
    {OperationLegend, kCells, 73, "   <R>uido      <O>peracao      <D>esempenho      <P>adrao       <U>ref  ",
     "   <R> Noise    <O>perate     <D> Performance     <P>attern      <U>ref  ",
     "   <R>uído      <O>peração      <D>esempenho      <P>adrão       <U>ref  "},
    {OperationTestHeader, kCells, 73, "                            MODO DE OPERACAO                             ",
     "OPERATION MODE", "MODO DE OPERAÇÃO"},
    {SweepHeader, kCells, 73, "                           MODO DE DESEMPENHO                            ",
     "PERFORMANCE MODE", "MODO DE DESEMPENHO"},
    // Over the grids of columns 14..25, 27..38, 40..51 and 53..64.
    {GridPattern, kCells, 11, "Padrao", "Pattern", "Padrão"},
    {GridInput, kCells, 12, "Entrada", "Input", "Entrada"},
    {GridBp, kCells, 12, "Saida BP", "BP Output", "Saída BP"},
    {GridKh, kCells, 14, "Saida BP+KH", "BP+KH Output", "Saída BP+KH"},
    {NoiseTitle, kCells, 36, " Ruido ", " Noise ", " Ruído "},
    {NoisePrompt, kCells, 60, "  Valor entre 0 e 30% : ", "  A value from 0 to 30% : ", "  Valor entre 0 e 30% : "},
    {UrefTitle, kCells, 36, " UREF  ", " UREF  ", " UREF  "},
    {UrefPrompt, kCells, 60, "  Valor entre -1 e 1 : ", "  A value from -1 to 1 : ", "  Valor entre -1 e 1 : "},
    {ShowPatternTitle, kCells, 36, " Padrao ", " Pattern ", " Padrão "},
    {ShowPatternPrompt, kCells, 60, "  1-Liga 0-Desliga: ", "  1-On 0-Off: ", "  1-Liga 0-Desliga: "},
    // The status lines from column 33: a label, then the value.
    {StatusNoise, kCells, 9, "Ruido : ", "Noise : ", "Ruído : "},
    {StatusUref, kCells, 9, "Uref  :  ", "Uref  :  ", "Uref  :  "},
    {StatusPatternOff, kCells, 30, "Padrao:  desligado", "Pattern: off", "Padrão:  desligado"},
    {StatusPatternOn, kCells, 30, "Padrao:  ligado   ", "Pattern: on", "Padrão:  ligado"},
    {StatusPatternOnFirst, kCells, 30, "Padrao:  Ligado   ", "Pattern: On", "Padrão:  Ligado"},
    // The tallies after the test, from column 15.
    {TallyRight, kCells, 8, "acer=", "right=", "acer="},
    {TallyUnsure, kCells, 8, " duvi=", " unsure=", " duvi="},
    {TallyWrongBp, kCells, 9, " errobp=", " wrongbp=", " errobp="},
    {TallyWrongKh, kCells, 9, " errok=", " wrongkh=", " errok="},
    {TallyTotal, kCells, 7, " tot=", " total=", " tot="},
    // The sweep's questions from column 15; the answers after the longest.
    {SweepCountPrompt, kCells, 26, "total digitos amostra?", "digits in the sample?", "total dígitos amostra?"},
    {SweepKhPrompt, kCells, 26, "nome do arq. saida KH?", "KH output file's name?", "nome do arq. saída KH?"},
    {SweepBpPrompt, kCells, 26, "nome do arq. saida BP?", "BP output file's name?", "nome do arq. saída BP?"},
    {SweepEnd, kCells, 20, "    Fim  ", "    End  ", "    Fim  "},

    // The workbench: lines from column 4, 73 wide.
    {BenchTitle, kCells, 73, "                     ****  BANCADA DOS ALGARISMOS  ****                  ",
     "****  THE DIGITS' WORKBENCH  ****", "****  BANCADA DOS ALGARISMOS  ****"},
    {BenchKeysLegend, kCells, 73,
     " \x1B\x1A\x19\x18 movem  RET marca  TAB/Shift+TAB algarismo  mouse: clique, arraste  ",
     " ←→↓↑ move  RET marks  TAB/Shift+TAB digit  mouse: click, drag",
     " ←→↓↑ movem  RET marca  TAB/Shift+TAB algarismo  mouse: clique, arraste"},
    {BenchCommandsLegend, kCells, 73, "  <L>impa   <I>nverte   <R>uido   <N>ivel   <U>ref   <S>alva   ESC sai   ",
     "  <L> clear  <I>nvert  <R> noise  <N> level  <U>ref  <S>ave  ESC quits",
     "  <L>impa   <I>nverte   <R>uído   <N>ível   <U>ref   <S>alva   ESC sai"},
    {BenchTeachingKeysLegend, kCells, 73,
     " \x1B\x1A\x19\x18 RET mouse: desenho  TAB/Shift+TAB algarismo  <T>reina  <Z> desfaz  ",
     " ←→↓↑ RET mouse: drawing  TAB/Shift+TAB digit  <T>rain  <Z> undo",
     " ←→↓↑ RET mouse: desenho  TAB/Shift+TAB algarismo  <T>reina  <Z> desfaz"},
    {BenchTeachingCommandsLegend, kCells, 73,
     "  <L>impa <I>nverte <R>uido <N>ivel <U>ref <S>alva <G>rava rede  ESC sai ",
     "  <L> clear <I>nvert <R> noise <N> level <U>ref <S>ave <G> net  ESC quits",
     "  <L>impa <I>nverte <R>uído <N>ível <U>ref <S>alva <G>rava rede  ESC sai"},
    {BenchDigit, kCells, 10, "Algarismo ", "Digit ", "Algarismo "},
    // Over the digit's name: "Mao 3/54"; after the hand's file name.
    {BenchHand, kCells, 6, "Mao ", "Hand ", "Mão "},
    {BenchOtherHand, kCells, 28, "  (PgUp/PgDn: outra mao)", "  (PgUp/PgDn: another hand)", "  (PgUp/PgDn: outra mão)"},
    {BenchDistance, kCells, 4, "Dist", "Dist", "Dist"},
    {BenchNoNetwork1, kCells, 63, "Sem rede: com --net ARQUIVO.RED as saidas",
     "No network: with --net FILE.RED the outputs", "Sem rede: com --net ARQUIVO.RED as saídas"},
    {BenchNoNetwork2, kCells, 63, "da rede e do estagio competitivo aparecem aqui.",
     "of the network and of its competitive stage show here.", "da rede e do estágio competitivo aparecem aqui."},
    {BenchBpOutputs, kCells, 30, "Saidas da rede (BP)", "Network outputs (BP)", "Saídas da rede (BP)"},
    {BenchKhInputs, kCells, 28, "Entradas do BP+KH", "BP+KH inputs", "Entradas do BP+KH"},
    {BenchHidden1, kCells, 18, "Neuronios", "Hidden", "Neurônios"},
    {BenchHidden2, kCells, 18, "ocultos", "neurons", "ocultos"},
    // The decisions' labels, padded to the longest, then the digit.
    {BenchBpDecision, kCells, 22, "Decisao BP    : ", "BP decision    : ", "Decisão BP    : "},
    {BenchKhDecision, kCells, 22, "Decisao BP+KH : ", "BP+KH decision : ", "Decisão BP+KH : "},
    {BenchNoDecision, kCells, 8, "nenhum", "none", "nenhum"},
    {BenchOnTheBars, kCells, 23, "nas barras", "on the bars", "nas barras"},
    {BenchPoint, kCells, 9, " ponto) ", " point) ", " ponto) "},
    {BenchPoints, kCells, 9, " pontos)", " points)", " pontos)"},
    {BenchPatternsChanged, kCells, 37, "Padroes alterados, nao salvos", "Patterns changed, not saved",
     "Padrões alterados, não salvos"},
    {BenchNetworkChanged, kCells, 40, "Rede alterada, nao salva", "Network changed, not saved",
     "Rede alterada, não salva"},
    {BenchStepNotTaken, kCells, 24, "Passo nao dado (codigo ", "Step not taken (code ", "Passo não dado (código "},
    {BenchAbandonPatterns, kCells, 76, "Desistir de salvar os padroes? (S/N)", "Give up saving the patterns? (Y/N)",
     "Desistir de salvar os padrões? (S/N)"},
    {BenchAbandonNetwork, kCells, 76, "Desistir de salvar a rede? (S/N)", "Give up saving the network? (Y/N)",
     "Desistir de salvar a rede? (S/N)"},
    {BenchLeavePatterns, kCells, 74, "Padroes nao salvos. Sair sem salvar? (S/N)",
     "Patterns not saved. Leave without saving? (Y/N)", "Padrões não salvos. Sair sem salvar? (S/N)"},
    {BenchLeaveNetwork, kCells, 74, "Rede nao salva. Sair sem salvar? (S/N)",
     "Network not saved. Leave without saving? (Y/N)", "Rede não salva. Sair sem salvar? (S/N)"},
    {BenchLeaveBoth, kCells, 74, "Padroes e rede nao salvos. Sair sem salvar? (S/N)",
     "Patterns and network not saved. Leave without saving? (Y/N)",
     "Padrões e rede não salvos. Sair sem salvar? (S/N)"},
    {BenchChangeHand, kCells, 74, "Padroes nao salvos. Mudar de mao sem salvar? (S/N)",
     "Patterns not saved. Change hands without saving? (Y/N)", "Padrões não salvos. Mudar de mão sem salvar? (S/N)"},
    // The step line from column 2: "Passo 12, alvo 3  Erro quadratico
    // 0.1234 -> 0.0123", up to the decisions in column 56.
    {StepNumber, kCells, 8, "Passo ", "Step ", "Passo "},
    {StepTarget, kCells, 9, ", alvo ", ", target ", ", alvo "},
    {StepError, kCells, 19, "  Erro quadratico ", "  Quadratic error ", "  Erro quadrático "},
    {StepNetworkUnsaved, kCells, 14, "Rede nao salva", "Net not saved", "Rede não salva"},
    // The maps' legend in columns 2..10: a weight's move up or down, by
    // at least half the largest (much) or by less, after a swatch and an
    // arrow.
    {StepWeights, kCells, 9, "Pesos:", "Weights:", "Pesos:"},
    {StepMuch, kCells, 5, "muito", "big", "muito"},
    {StepLittle, kCells, 5, "pouco", "small", "pouco"},
    {StepStill, kCells, 9, "preto: 0", "black: 0", "preto: 0"},
    {StepOutput, kCells, 9, "saida", "output", "saída"},
    {StepHiddenTerm, kCells, 8, " oculto", " hidden", " oculto"},
    // Over the outputs' error terms, from column 70.
    {StepOutputTerm, kCells, 10, " saida", " output", " saída"},

    // Word-wrapped to the terminal's width.
    {TooSmall, kTerminal, 200,
     "algarismos precisa de um terminal de pelo menos 80x25; este tem {}. Aumente a janela do terminal. Ctrl+C "
     "encerra o programa.",
     "algarismos needs a terminal of at least 80x25; this one is {}. Make the terminal's window larger. Ctrl+C "
     "ends the program.",
     "algarismos precisa de um terminal de pelo menos 80x25; este tem {}. Aumente a janela do terminal. Ctrl+C "
     "encerra o programa."},
};
// Count is the last enumerator and the values start at 0, so it equals the number of names. A name
// added without its row, or a row without its name, stops the build here; otherwise a lookup by
// the last name could read past the table.
static_assert(std::size(kRows) == std::size_t(TextId::Count), "a row for every text");
// Tests that row k carries the name whose value is k. With the size check above, this makes
// kRows[id] the row of id for every name before Count. A swapped pair fails at its first row, and
// a name used twice fails too, since one row cannot match two positions.
constexpr bool RowsInOrder() {
  for (std::size_t k = 0; k < std::size(kRows); ++k)
    if (kRows[k].id != TextId(k)) return false;
  return true;
}
// Tr (for the classic texts) and RoomOf index the table directly and rely on this. With two rows
// swapped, they would answer with the neighbour's text and room, while the translations would
// still come out right because Translated files them by row.id.
static_assert(RowsInOrder(), "the rows in the order of their names");

// The next character of UTF-8 text from i on; none when the bytes are no
// character.
std::optional<char32_t> NextChar(std::string_view text, std::size_t& i) {
  // The index moves on before anything is tested, so every call uses up at least one byte, and a
  // loop over malformed text still ends. The caller must make sure that i is inside the text. The
  // cast matters where char is signed: 0xC3 would be negative there and pass for ASCII in the next
  // test.
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  // The lead byte tells how many bytes follow: 0xC3 gives 1, as for the accented Portuguese
  // letters, and 0xE2 gives 2, as for the arrows. A byte from 0x80 to 0xBF can only continue a
  // character, so meeting one here gives -1.
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  // The sign is tested first, so that -1 is never cast to a huge unsigned count. The second test
  // keeps the loop below inside the text: for a lone 0xC3 at the end of a one-byte text, i is
  // already 1 and 1 + 1 > 1, so there is no character. In both cases just the one byte has been
  // used, and the next call starts at the byte after it.
  if (more < 0 || i + std::size_t(more) > text.size()) return std::nullopt;
  // The shift leaves the payload bits of the lead byte: 0x1F for one following byte, 0x0F for two,
  // 0x07 for three.
  char32_t u = b & (0x3F >> more);
  // Each following byte adds its low six bits. For C3 A1 the lead byte gives 3, and 3 * 64 + 0x21
  // is 225, the letter á; for E2 86 90 the steps are 2, 134 and 8592, which is U+2190, the left
  // arrow.
  for (int k = 0; k < more; ++k) u = (u << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return u;
}

// A translation's UTF-8 as the bytes of the page; a character the page
// lacks is a fault of the table, which its test reports.
std::string PageBytes(CodePage page, std::string_view utf8) {
  // One byte is appended for each character read, so the result's size is the number of cells the
  // text fills: "Padrões" is 8 bytes in UTF-8 and 7 here. Centred, UnderlineOf and PaddedTo depend
  // on this when they measure a text.
  std::string bytes;
  // No step in the loop header: NextChar moves i past what it has read.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> u = NextChar(utf8, i);
    // Bytes that form no character and characters without a place on the page end up alike, as an
    // empty b.
    const std::optional<uint8_t> b = u ? ByteOf(page, *u) : std::nullopt;
    // The question mark takes the cell of the character that could not be written, so the rest of
    // the line keeps its columns.
    bytes += b ? char(*b) : '?';
  }
  return bytes;
}

// One language's texts as page bytes, indexed by the value of the TextId. It owns the strings that
// the views returned by Tr point into, so an instance has to live as long as those views are used;
// Tr keeps its two in static storage for that reason.
struct LanguageTexts {
  std::array<std::string, std::size_t(TextId::Count)> text;
};

// Converts a whole language at once, so that later lookups are plain indexing. Any language but
// English takes the Portuguese column, so this is meant for the two translations; the classic
// column is already in page bytes and must not go through the UTF-8 decoding.
LanguageTexts Translated(Language language) {
  LanguageTexts texts;
  // The slot comes from the row's own name and not from its position in the table.
  for (const ScreenTextRow& row : kRows)
    texts.text[std::size_t(row.id)] = PageBytes(CodePageOf(language), language == Language::En ? row.en : row.pt);
  return texts;
}

}  // namespace

// The span refers to the constant table itself, and the texts in it to string literals, so it
// stays valid for the whole run. The en and pt columns seen through it are still UTF-8, so their
// size() can exceed the cells they fill; compare with room only after conversion.
std::span<const ScreenTextRow> ScreenTextRows() { return kRows; }

// Portuguese needs page 860 for ã and õ, which page 437 lacks; the classic bytes and English stay
// on 437. Translated and SetScreenLanguage both ask here, which keeps the bytes of the texts and
// the page the cells are read with in agreement. A new language with other letters has to be added
// here as well as in Tr.
CodePage CodePageOf(Language language) { return language == Language::Pt ? CodePage::Cp860 : CodePage::Cp437; }

// The id must be a real name: Count would index one past the end of the table or the array. The
// view returned needs no copy to be kept, since it points into static strings or string literals.
std::string_view Tr(Language language, TextId id) {
  // Both translations are built on the first call, whatever language it asks for, and the language
  // rules for static locals make that happen once even with several threads. Later calls allocate
  // nothing.
  static const LanguageTexts en = Translated(Language::En);
  static const LanguageTexts pt = Translated(Language::Pt);
  switch (language) {
    case Language::En:
      return en.text[std::size_t(id)];
    case Language::Pt:
      return pt.text[std::size_t(id)];
    // The classic texts leave the switch for the return below, which also gives a value outside
    // the enumerators a defined way out.
    case Language::Classic:
      break;
  }
  return kRows[std::size_t(id)].classic;
}

// One room serves all the languages of a text. It counts a {} as two cells, so a longer value
// needs its extra cells added by the caller: "Waiting for {} (ESC gives up)" is 29 cells in the
// table but 39 with a file name of 12 characters.
int RoomOf(TextId id) { return kRows[std::size_t(id)].room; }

// The language is the one set in s. The value goes in byte for byte, without conversion, so it
// must already be in the screen's code page.
std::string TrWith(const Screen& s, TextId id, std::string_view value) {
  // A copy of its own, because the text behind the view is shared by all callers and must keep its
  // {} for the next one.
  std::string text(Tr(s, id));
  // The first {} alone is replaced and the result is not searched again, so a value that itself
  // contains {}, such as an odd file name, comes out as it is. A text without {} is returned
  // unchanged.
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The cells keep their bytes: what is already drawn stays in the old wording until a screen writes
// it again, and its bytes above 0x7F are now read in the new page. So switch before drawing, or
// redraw afterwards.
void SetScreenLanguage(Screen& s, Language language) {
  s.language = language;
  // Set in the same call as the language, since Tr returns bytes of this very page; with the two
  // out of step, accented letters would show as other characters.
  s.codePage = CodePageOf(language);
  // No cell or cursor has changed, but the same byte can now mean another character: 0x84 is ä in
  // page 437 and ã in page 860. Without the new count a Device would see nothing to show.
  ++s.version;
}

// The key must have been through UpCase, since a small s or y is not matched. Everything else
// counts as not yes, be it N, ESC or any other key, and Y does too outside English.
bool IsYesKey(Language language, uint8_t upcasedKey) {
  return upcasedKey == 'S' || (language == Language::En && upcasedKey == 'Y');
}

// The width is measured in bytes, so the text must be in page bytes; in raw UTF-8 an accented
// letter would count twice and pull the line to the left.
std::string Centred(std::string_view text, std::size_t width) {
  // Besides keeping a long text whole, this return protects the unsigned subtraction below, which
  // would wrap to a huge blank count if the text were wider than width.
  if (text.size() >= width) return std::string(text);
  // An odd blank goes to the right. "****  TRAINING MODE ****" is 24 cells: in 41 cells, 17 are
  // left over, 8 before the text and 9 after it.
  const std::size_t left = (width - text.size()) / 2;
  // The right side is what remains and not a second half, so the line is exactly width cells for
  // odd remainders too.
  return std::string(left, ' ') + std::string(text) + std::string(width - text.size() - left, ' ');
}

// The line is as long as the title, blanks included, so drawn from the same column it falls right
// under the words. Pass the title as it was drawn, after any centring.
std::string UnderlineOf(std::string_view title) {
  std::string line(title.size(), ' ');
  // Both are npos when the title is empty or all blanks.
  const std::size_t first = title.find_first_not_of(' '), last = title.find_last_not_of(' ');
  // The guard is needed because replace throws when its position lies past the end; a title
  // without words then gives a line of blanks. As many dashes go in as blanks come out, so the
  // length holds. Blanks between words are dashed too: " Hidden Layer " has first 1 and last 12,
  // giving 12 dashes with a blank at either end.
  if (first != std::string_view::npos) line.replace(first, last - first + 1, last - first + 1, '-');
  return line;
}

// Padding a text to a fixed width lets it cover a longer one drawn earlier in the same cells. As
// in Centred, the size in bytes stands for the cells.
std::string PaddedTo(std::string_view text, std::size_t width) {
  std::string out(text);
  // The test matters because resize would cut a longer text down to width; such a text is returned
  // whole, so the result can be wider than asked. "Neurons" padded to 17 gets 10 blanks.
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

}  // namespace alg
