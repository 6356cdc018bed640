#include "net/DataFiles.h"

#include "base/FileNames.h"
#include "base/Files.h"

namespace alg {

bool IsNetworkFileName(std::string_view name) { return DataFileExtension(name) == "RED"; }

// ---- the two formats ----

namespace {

void AppendReal(std::string& out, Real6 r) {
  const Real6Bytes b = r.Bytes();
  out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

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
  for (const auto& row : net.W_ih)
    for (Real6 w : row) AppendReal(out, w);
  for (const auto& row : net.W_ho)
    for (Real6 w : row) AppendReal(out, w);
  for (Real6 b : net.bias_h) AppendReal(out, b);
  for (Real6 b : net.bias_o) AppendReal(out, b);
  return out;
}

void ReadNetworkBytes(NetworkState& net, std::string_view in) {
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

void LoadNetworkFile(NetworkState& net, const std::string& name) {
  ReadNetworkBytes(net, ReadFileBytes(name, kNetworkFileSize));
}

void LoadPatternFile(NetworkState& net, const std::string& name) {
  ReadPatternBytes(net, ReadFileBytes(name, kPatternFileSize));
}

void LoadDataFile(NetworkState& net, const std::string& name) {
  if (IsNetworkFileName(name))
    LoadNetworkFile(net, name);
  else
    LoadPatternFile(net, name);
}

void SaveDataFile(const NetworkState& net, const std::string& name) {
  SaveFileBytes(name, IsNetworkFileName(name) ? NetworkFileBytes(net) : PatternFileBytes(net));
}

void SaveNetworkFile(const NetworkState& net, const std::string& name) { SaveFileBytes(name, NetworkFileBytes(net)); }

std::string PatternFileNameFor(std::string_view networkName) {
  const auto slash = networkName.rfind('/');
  const auto own = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = networkName.find('.', own);
  if (dot == std::string_view::npos) return std::string(networkName) + ".PAD";
  return std::string(networkName.substr(0, dot + 1)) + "PAD";
}

}  // namespace alg
