// The pattern file and the network file: headerless and fixed-size, one
// layout byte for byte:
//
//   pattern file  540 bytes: ten 54-byte patterns, digit 0 first, one
//                 signed byte per element (0xFF background, 0x01 ink);
//   network file  3960 bytes: 660 Real6 values, W_ih (input-major, all ten
//                 weights of input 1 first), W_ho (hidden-major), bias_h,
//                 bias_o.
//
// Which of the two a name means is decided by its extension alone (see
// IsNetworkFileName). The files are read and written through the save
// layer (base/Files.h), which says how names are looked up, what a save
// does and which run-time errors stop it.
#pragma once

#include <string>
#include <string_view>

#include "base/Files.h"
#include "net/NetworkState.h"

namespace alg {

inline constexpr int kPatternFileSize = kDigits * kInputs;                                                  // 540
inline constexpr int kNetworkFileSize = 6 * (kInputs * kHidden + kHidden * kOutputs + kHidden + kOutputs);  // 3960

// Whether the name is a network file's by the one rule of
// base/FileNames.h (DataKindOfName): its last extension, in any letter
// case, is RED. So NET.red and A.B.RED are network files; NET.pad, NET.DAT
// and NET.REDX are read as pattern files. Folders in front
// ("../nets/NET.RED") do not count.
bool IsNetworkFileName(std::string_view name);

// Reads a whole file into the fields of its kind: a network file fills
// W_ih, W_ho, bias_h and bias_o, a pattern file fills patterns; nothing else
// changes, and nothing at all when the load fails. Bytes past the format's
// size are ignored; a shorter file stops with 100. Returns the file's
// kind note (see PatternFileNote), empty when it has none. A screen opens
// a FIFO without waiting for its writer (FifoWait::Refuse) and waits for
// its bytes with the keyboard still read (whileWaiting, see ReadFileBytes).
std::string LoadDataFile(NetworkState& net, const std::string& name, FifoWait wait = FifoWait::Block,
                         const WhileWaiting& whileWaiting = {});

// Writes the fields of the name's kind to the file, as a save writes it.
void SaveDataFile(const NetworkState& net, const std::string& name);

// The same, always as the given kind whatever the name says.
std::string LoadNetworkFile(NetworkState& net, const std::string& name, FifoWait wait = FifoWait::Block,
                            const WhileWaiting& whileWaiting = {});
std::string LoadPatternFile(NetworkState& net, const std::string& name, FifoWait wait = FifoWait::Block,
                            const WhileWaiting& whileWaiting = {});

// What a file read as patterns or as a network plainly is instead, as a
// line for the user, or empty. Both formats take any bytes, so the file
// is read all the same; the note only says why the digits or the
// decisions will make no sense: a pattern file of a network file's size,
// text where cells or binary reals are expected, cells other than 1 and
// -1 (read as the numbers they hold). The role a file is read in, never
// its name, says which format it is read as here; the size is only a
// hint for the note, never the file's kind. head is what was read (the
// format's size), fileSize the whole file's (0 when unknown).
std::string PatternFileNote(const std::string& name, std::string_view head, std::uint64_t fileSize);
std::string NetworkFileNote(const std::string& name, std::string_view head);
void SaveNetworkFile(const NetworkState& net, const std::string& name);

// The pattern file that goes with a network file: its name up to and
// including the first "." of the file's own name, then "PAD" (NET1.RED
// gives NET1.PAD, nets/a.red gives nets/a.PAD); a name without a "." gets
// ".PAD" added.
std::string PatternFileNameFor(std::string_view networkName);

// The exact bytes of each format, and back.
std::string NetworkFileBytes(const NetworkState& net);
std::string PatternFileBytes(const NetworkState& net);
void ReadNetworkBytes(NetworkState& net, std::string_view bytes);  // bytes.size() >= 3960
void ReadPatternBytes(NetworkState& net, std::string_view bytes);  // bytes.size() >= 540

}  // namespace alg
