#include <gtest/gtest.h>

#include <string>

#include "console/KeyBytes.h"

namespace alg {
namespace {

std::string Ext(int scan) { return std::string{'\0', char(scan)}; }

TEST(KeyBytes, NamedKeysGiveThePcBytes) {
  const struct {
    NamedKey key;
    std::string bytes;
  } cases[] = {
      {NamedKey::Up, Ext(72)},     {NamedKey::Down, Ext(80)},     {NamedKey::Left, Ext(75)},
      {NamedKey::Right, Ext(77)},  {NamedKey::Home, Ext(71)},     {NamedKey::End, Ext(79)},
      {NamedKey::PageUp, Ext(73)}, {NamedKey::PageDown, Ext(81)}, {NamedKey::Insert, Ext(82)},
      {NamedKey::Delete, Ext(83)}, {NamedKey::F1, Ext(59)},       {NamedKey::F2, Ext(60)},
      {NamedKey::F5, Ext(63)},     {NamedKey::F9, Ext(67)},       {NamedKey::F10, Ext(68)},
      {NamedKey::F11, Ext(133)},   {NamedKey::F12, Ext(134)},     {NamedKey::BackTab, Ext(15)},
      {NamedKey::Centre, Ext(76)}, {NamedKey::Enter, "\r"},       {NamedKey::Backspace, "\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyBytesOf(c.key), c.bytes) << "key " << int(c.key);
}

TEST(KeyBytes, TypedCharactersGiveTheirCodePage437Byte) {
  const struct {
    char32_t typed;
    std::string bytes;
  } cases[] = {
      {U'a', "a"},         {U'H', "H"},                     // acts like Up where arrows are accepted
      {U'\r', "\r"},                                        // Enter and Ctrl+M
      {U'\n', "\n"},                                        // Ctrl+J stays itself
      {U'\t', "\t"},       {0x1B, "\x1B"}, {0x03, "\x03"},  // Ctrl+C, which the device acts on
      {0x7F, "\b"},                                         // what most terminals send for Backspace
      {0x08, "\b"},        {0x00, Ext(3)},                  // Ctrl+Space, as the PC gives it
      {U'\u00E7', "\x87"},                                  // ç
      {U'\u00E1', "\xA0"},                                  // á
      {U'\u00C7', "\x80"},                                  // Ç
      {U'\u00F1', "\xA4"},                                  // ñ
      {U'\u2588', "\xDB"},                                  // full block
      {U'\u00A0', "\xFF"},                                  // no-break space
      {U'\u2192', ""},                                      // the glyph of 0x1A is no typed character
      {U'\u263A', ""},                                      // nor the smiley of 0x01
      {U'\u20AC', ""},                                      // the euro sign has no byte
      {U'\U0001F600', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyBytesOfChar(c.typed), c.bytes) << "U+" << std::hex << uint32_t(c.typed);
}

}  // namespace
}  // namespace alg
