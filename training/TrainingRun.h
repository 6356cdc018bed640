// Menu item 2, "Treinar a Rede": a pattern file picked from the current
// directory, the number of hidden neurons asked, the network trained on
// the training screen and saved under the pattern file's base name with
// the extension RED.
#pragma once

#include <string>

#include "program/Program.h"
#include "training/TrainingScreen.h"

namespace alg {

// The " Camada Escondida " pop-up: asks the number of hidden neurons, 1 to
// 10, until a valid number is typed or the line is left empty (10). A line
// that is not a whole number of that range is cleared and asked again.
int AskHiddenCount(Program& p);

// The network file's name for a pattern file's: its characters up to and
// including the first ".", then "RED" (DIGITOS.pad gives DIGITOS.RED).
std::string NetworkFileNameFor(const std::string& patternFileName);

// The whole training run. A pattern file that cannot be read (a short
// one, one the user may not read) is said in the error box ("Erro ao ler
// NAME (codigo 100: arquivo curto demais)"), and after a key the menu is
// back. A save of the trained network that
// fails says why and asks for another name, until a save succeeds or the
// user answers S to "Descartar a rede treinada ? (S/N)". The training
// screen draws its graph and keeps its pace as display says.
void TrainingRun(Program& p, const TrainingDisplay& display);

}  // namespace alg
