// Readers of the files in which digits that people wrote are published
// or scanned, each to pictures and their digits:
//
//   uci-8x8    the UCI optical digits' 8x8 form: one digit a line, 64
//              counts 0..16 (inked pixels of each 4x4 block, row by row)
//              and the digit, separated by commas;
//   uci-32x32  their 32x32 bitmaps: 32 lines of 32 "0"s and "1"s, then a
//              line with the digit; lines before the first bitmap (the
//              set's own header) are skipped;
//   idx        MNIST's IDX files: one of pictures (0000 0803, count,
//              rows, columns, then a byte a pixel, 0 paper to 255 ink) and
//              one of their digits (0000 0801, count, a byte a digit);
//   png, pgm, pbm  one picture, one digit, dark ink on light paper or the
//              other way round (the border's mean decides which is paper).
//
// The format is found from the content (FindDigitFormat). A reader stops
// at the first fault with a run-time error naming the file and where it
// goes wrong: 100 when the file ends too soon, 106 for anything else
// ("digits.csv line 5: 63 numbers, not 65: invalid number").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handwriting/Picture.h"

namespace alg {

enum class DigitFormat { Uci8x8, Uci32x32, Idx, Png, Pgm, Pbm };

// "uci-8x8", "uci-32x32", "idx", "png", "pgm", "pbm".
std::string_view DigitFormatName(DigitFormat format);
std::optional<DigitFormat> ParseDigitFormat(std::string_view name);
// Every name, for a message: "uci-8x8, uci-32x32, idx, png, pgm or pbm".
std::string DigitFormatNames();

// The format the bytes (unpacked already) are in, or nothing.
std::optional<DigitFormat> FindDigitFormat(std::string_view bytes);

std::vector<WrittenDigit> ReadUci8x8(const std::string& name, std::string_view text);
std::vector<WrittenDigit> ReadUci32x32(const std::string& name, std::string_view text);

// One IDX file: its pictures, or its digits (each 0..9); isLabels says
// which the header holds.
struct IdxFile {
  bool isLabels = false;
  std::vector<Picture> pictures;
  std::vector<int> digits;
};
IdxFile ReadIdx(const std::string& name, std::string_view bytes);

// A PNG, PGM or PBM picture as ink (format is one of those three).
Picture ReadPicture(const std::string& name, std::string_view bytes, DigitFormat format);

// The digit a picture's path names: a folder "0" to "9" holding it, else
// the first decimal digit of its own name ("7-anna.png", "a3.pgm");
// nothing when neither has one.
std::optional<int> DigitFromPath(std::string_view path);

}  // namespace alg
