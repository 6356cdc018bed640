/*
 * Turns a network's weights or its digit patterns into the fixed byte layouts of the two file
 * kinds and back, and adds a note when the bytes read look like something else. A load reads the
 * file into a string, decodes it into the fields, then judges the same bytes for the note it
 * returns. A save builds the byte string and hands it to SaveFileBytes. The layouts carry no tags
 * or offsets, so writer and reader agree only because both walk the fields in the same order.
 */
#include "net/DataFiles.h"

#include "base/FileNames.h"
#include "base/Files.h"

namespace alg {

bool IsNetworkFileName(std::string_view name) { return DataKindOfName(name) == DataKind::NetworkFile; }

// ---- the two formats ----

namespace {

void AppendReal(std::string& out, Real6 r) {
  const Real6Bytes b = r.Bytes();
  out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

// Takes one real's bytes off the front of the view and moves it on, so that successive calls walk
// through the file. It checks no length: the callers must pass a view of the full format size.
Real6 TakeReal(std::string_view& in) {
  Real6Bytes b;
  for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<std::uint8_t>(in[k]);
  in.remove_prefix(b.size());
  return Real6::FromBytes(b);
}

}  // namespace

std::string NetworkFileBytes(const NetworkState& net) {
  std::string out;
  out.reserve(kNetworkFileSize);
  // The order of these loops is the file format. ReadNetworkBytes must take the fields in the same
  // order, or values land in the wrong weights.
  for (const auto& row : net.W_ih)
    for (Real6 w : row) AppendReal(out, w);
  for (const auto& row : net.W_ho)
    for (Real6 w : row) AppendReal(out, w);
  for (Real6 b : net.bias_h) AppendReal(out, b);
  for (Real6 b : net.bias_o) AppendReal(out, b);
  return out;
}

void ReadNetworkBytes(NetworkState& net, std::string_view in) {
  // The view was passed by value, so taking bytes off it leaves the caller's string whole for the
  // note made afterwards.
  for (auto& row : net.W_ih)
    for (Real6& w : row) w = TakeReal(in);
  for (auto& row : net.W_ho)
    for (Real6& w : row) w = TakeReal(in);
  for (Real6& b : net.bias_h) b = TakeReal(in);
  for (Real6& b : net.bias_o) b = TakeReal(in);
}

std::string PatternFileBytes(const NetworkState& net) {
  std::string out;
  out.reserve(kPatternFileSize);
  for (const Pattern& p : net.patterns)
    for (std::int8_t cell : p) out.push_back(static_cast<char>(cell));
  return out;
}

void ReadPatternBytes(NetworkState& net, std::string_view in) {
  std::size_t k = 0;
  for (Pattern& p : net.patterns)
    for (std::int8_t& cell : p) cell = static_cast<std::int8_t>(in[k++]);
}

namespace {

// Text as an editor writes it: printable ASCII, tabs and line ends only.
// Neither format's bytes look so: a cell is 0x01 or 0xFF, and a weight's
// bytes hold zeros and bytes above 0x7F.
bool LooksLikeText(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 || b > 0x7E) && b != '\t' && b != '\n' && b != '\r') return false;
  }
  // An empty input passes the loop untested, so it is ruled out here and gets no text note.
  return !bytes.empty();
}

}  // namespace

std::string PatternFileNote(const std::string& name, std::string_view head, std::uint64_t fileSize) {
  // The first check that fits decides the note. Text must be tested before odd cells, since no
  // text character is a valid cell and the count would otherwise hide the text note.
  if (fileSize == kNetworkFileSize)
    return TrFill(
        "{file} is {size} bytes long, a network file's size, not a pattern file's ({pattern}): its first "
        "{pattern} bytes are read as the digits' cells",
        {{"file", name}, {"size", std::to_string(kNetworkFileSize)}, {"pattern", std::to_string(kPatternFileSize)}});
  if (LooksLikeText(head))
    return TrFill(
        "{file} looks like a text file, not a pattern file ({cells} cells of 1 and -1): its characters are "
        "read as the digits' cells",
        {{"file", name}, {"cells", std::to_string(kPatternFileSize)}});
  long odd = 0;
  for (const char cell : head) odd += cell != kBackground && cell != kInk ? 1 : 0;
  if (odd > 0)
    return TrFill(
        "{file} has {count} cells other than 1 and -1 (of {cells}), which a pattern file does not have: they "
        "are read as the numbers they hold",
        {{"file", name}, {"count", std::to_string(odd)}, {"cells", std::to_string(kPatternFileSize)}});
  return {};
}

std::string NetworkFileNote(const std::string& name, std::string_view head) {
  if (LooksLikeText(head))
    return TrFill(
        "{file} looks like a text file, not a network file ({reals} binary 6-byte reals): its characters are "
        "read as the weights",
        {{"file", name}, {"reals", std::to_string(kNetworkFileSize / 6)}});
  return {};
}

std::string LoadNetworkFile(NetworkState& net, const std::string& name, FifoWait wait,
                            const WhileWaiting& whileWaiting) {
  const std::string bytes = ReadFileBytes(name, kNetworkFileSize, nullptr, wait, whileWaiting);
  // The read is complete before the first field is set, so an exception from it leaves the network
  // as it was.
  ReadNetworkBytes(net, bytes);
  return NetworkFileNote(name, bytes);
}

std::string LoadPatternFile(NetworkState& net, const std::string& name, FifoWait wait,
                            const WhileWaiting& whileWaiting) {
  // Stays 0, which PatternFileNote takes as unknown, unless the read fills it in.
  std::uint64_t fileSize = 0;
  const std::string bytes = ReadFileBytes(name, kPatternFileSize, &fileSize, wait, whileWaiting);
  ReadPatternBytes(net, bytes);
  return PatternFileNote(name, bytes, fileSize);
}

std::string LoadDataFile(NetworkState& net, const std::string& name, FifoWait wait, const WhileWaiting& whileWaiting) {
  return IsNetworkFileName(name) ? LoadNetworkFile(net, name, wait, whileWaiting)
                                 : LoadPatternFile(net, name, wait, whileWaiting);
}

void SaveDataFile(const NetworkState& net, const std::string& name) {
  SaveFileBytes(name, IsNetworkFileName(name) ? NetworkFileBytes(net) : PatternFileBytes(net));
}

void SaveNetworkFile(const NetworkState& net, const std::string& name) { SaveFileBytes(name, NetworkFileBytes(net)); }

std::string PatternFileNameFor(std::string_view networkName) {
  const auto slash = networkName.rfind('/');
  // The dot is searched for only after the last slash, so a dot in a folder name does not count:
  // for ../nets/NET the slash is at 7, own is 8, no dot follows, and the result is
  // ../nets/NET.PAD.
  const auto own = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = networkName.find('.', own);
  if (dot == std::string_view::npos) return std::string(networkName) + ".PAD";
  // Cuts at the first dot and keeps it: A.B.RED has it at index 1, so substr(0, 2) gives A. and
  // the result is A.PAD.
  return std::string(networkName.substr(0, dot + 1)) + "PAD";
}

}  // namespace alg
