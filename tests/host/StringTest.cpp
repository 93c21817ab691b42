/*
 * Checks the string classes and the memory stream they are written to. Strings count and index by
 * code point but are stored and streamed as UTF-16, so many cases use a character that needs two
 * units. The stream tests write values, read them back and then read damaged or short data. A
 * failed read must set the stream's failed state and leave its target unchanged, which is why
 * targets start with a recognisable value.
 */
#include <gtest/gtest.h>

#include "host/db/IPMStream.h"
#include "host/strings/PMString.h"
#include "host/strings/StringTable.h"
#include "host/strings/StringUtils.h"
#include "host/strings/UnicodeClass.h"

namespace {

TEST(StringTest, IndexesByCodePoint) {
  // U+1F600 lies outside the basic plane: one character, two UTF-16 units.
  WideString text(
      "a\xF0\x9F\x98\x80"
      "b");
  // The literal is split in two because a hex escape takes in the hex digits after it, so a joined
  // "b" would become part of the last escape.
  EXPECT_EQ(text.CharCount(), 3);
  EXPECT_EQ(text[1].GetValue(), 0x1F600u);
  EXPECT_EQ(text[2].GetValue(), static_cast<uint32>('b'));
  EXPECT_EQ(text.GetUTF16().size(), 4u);
  EXPECT_EQ(text.IndexOf(UTF32TextChar('b')), 2);
  // Removing one character must take both halves of its surrogate pair, otherwise the result would
  // not be the plain "ab".
  text.Remove(1);
  EXPECT_EQ(text.GetUTF8String(), "ab");
  text.InsertUTF32TextChar(UTF32TextChar(0x10348), 1);
  EXPECT_EQ(text.CharCount(), 3);
  // The length is cut at the end of the string: from index 1 there are 2 characters left, not 5.
  // Indexes outside the string read as 0 instead of failing.
  EXPECT_EQ(text.Substring(1, 5).CharCount(), 2);
  EXPECT_EQ(text[-1].GetValue(), 0u);
  EXPECT_EQ(text[99].GetValue(), 0u);
}

TEST(StringTest, StreamsAsUTF16Units) {
  WideString text("x\xF0\x9F\x98\x80");
  MemoryStream out;
  text.ReadWrite(&out);
  // A four-byte count comes first, then three units of two bytes each, one for the x and two for
  // the pair, which makes 10 bytes.
  EXPECT_EQ(out.GetBytes().size(), 4u + 3 * 2);
  MemoryStream in(out.GetBytes());
  WideString back;
  back.ReadWrite(&in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(back, text);

  // A count that promises more than the data holds fails and leaves the string unchanged.
  std::vector<uint8> damaged = out.GetBytes();
  // The count was 3, stored as 03 00 00 00. With the first and last byte changed it reads as
  // 0x7F00007F, far beyond the six bytes that follow.
  damaged[0] = 0x7F;
  damaged[3] = 0x7F;
  MemoryStream bad(damaged);
  WideString kept("kept");
  kept.ReadWrite(&bad);
  EXPECT_TRUE(bad.Failed());
  EXPECT_EQ(kept.GetUTF8String(), "kept");
}

TEST(StringTest, SingleCharactersStreamAsOneOrTwoUnits) {
  struct Case {
    uint32 value;
    size_t bytes;
  } cases[] = {{'A', 2}, {0xFEFF, 2}, {0x1F600, 4}};
  // 0xFEFF has to survive as an ordinary character and not be swallowed as a byte order mark.
  // 0x1F600 becomes the pair D83D DE00, hence four bytes.
  for (const Case& c : cases) {
    UTF32TextChar ch(c.value);
    MemoryStream out;
    ch.ReadWriteUTF16(&out);
    EXPECT_EQ(out.GetBytes().size(), c.bytes) << c.value;
    MemoryStream in(out.GetBytes());
    UTF32TextChar back;
    back.ReadWriteUTF16(&in);
    EXPECT_EQ(back, ch);
  }
  // A lone trail surrogate is malformed.
  MemoryStream lone(std::vector<uint8>{0x00, 0xDC});
  // The two bytes read as 0xDC00, which has no lead surrogate before it. The z shows that the
  // failed read does not touch the target.
  UTF32TextChar back('z');
  back.ReadWriteUTF16(&lone);
  EXPECT_TRUE(lone.Failed());
  EXPECT_EQ(back.GetValue(), static_cast<uint32>('z'));
}

TEST(StringTest, TranslationFromTheStringTables) {
  // A tab parts the key from its text, and the line starting with # is a comment. The table is
  // shared by the process, so these entries stay for later tests, and the odd prefix keeps them
  // apart from real keys.
  StringTable::Instance().AddTable("# test table\nzqTestGreetingKey\tHello, ^1 and ^2!\nzqTestNameKey\tWorld\n");
  PMString unknown("zqNoSuchKey");
  unknown.Translate();
  // A key without an entry keeps its own text but still counts as translated.
  EXPECT_EQ(unknown.GetUTF8String(), "zqNoSuchKey");
  EXPECT_TRUE(unknown.HasTranslated());

  PMString greeting("zqTestGreetingKey");
  EXPECT_TRUE(greeting.IsTranslatable());
  EXPECT_FALSE(greeting.HasTranslated());
  greeting.Translate();
  PMString name("zqTestNameKey");  // translatable: translated when put in
  PMString literal("zqTestNameKey");
  literal.SetTranslatable(kFalse);
  StringUtils::ReplaceStringParameters(&greeting, name, literal);
  EXPECT_EQ(greeting.GetUTF8String(), "Hello, World and zqTestNameKey!");

  PMString untouched("zqTestNameKey");
  untouched.SetTranslatable(kFalse);
  untouched.Translate();
  EXPECT_EQ(untouched.GetUTF8String(), "zqTestNameKey");

  PMString keep("^1 ^3 ^8");
  keep.SetTranslatable(kFalse);
  // One parameter fills ^1, and the placeholders without a matching parameter stay in the text as
  // they are.
  StringUtils::ReplaceStringParameters(&keep, PMString("one"));
  EXPECT_EQ(keep.GetUTF8String(), "one ^3 ^8");
}

TEST(StringTest, CaseAndComparison) {
  WideString text(
      "stra\xC3\x9F"
      "e \xC3\xA9t\xC3\xA9");
  text.ToUpper();
  // Simple case mapping keeps the sharp s as it is.
  EXPECT_EQ(text.GetUTF8String(),
            "STRA\xC3\x9F"
            "E \xC3\x89T\xC3\x89");
  EXPECT_EQ(WideString("Rate").compare(kFalse, WideString("rATE")), 0);
  // With case counted, R (0x52) sorts before r (0x72). A string that is the start of another sorts
  // before it.
  EXPECT_LT(WideString("Rate").compare(kTrue, WideString("rate")), 0);
  EXPECT_LT(PMString("a").Compare(kTrue, PMString("ab")), 0);
  EXPECT_TRUE(PMString("Abc").IsEqual(PMString("aBC"), kFalse));
}

TEST(StringTest, UnicodeClasses) {
  EXPECT_TRUE(UnicodeClass::IsLetter(UTF32TextChar(0xE9)));
  EXPECT_FALSE(UnicodeClass::IsLetter(UTF32TextChar('1')));
  EXPECT_TRUE(UnicodeClass::IsRomanDigit(UTF32TextChar('7')));
  EXPECT_FALSE(UnicodeClass::IsRomanDigit(UTF32TextChar(0x0663)));  // Arabic-Indic three
  EXPECT_TRUE(UnicodeClass::IsAnyNumber(UTF32TextChar(0x0663)));
  EXPECT_TRUE(UnicodeClass::IsWhiteSpace(UTF32TextChar(0x00A0)));
  EXPECT_TRUE(UnicodeClass::IsWhiteSpace(UTF32TextChar('\t')));
  EXPECT_EQ(UnicodeClass::ToUpper(UTF32TextChar('q')).GetValue(), static_cast<uint32>('Q'));
}

TEST(StreamTest, ReadsFailPastTheEndAndLeaveTheTargetAlone) {
  MemoryStream out;
  int32 number = -123456;
  PMReal real = 2.5;
  bool16 flag = kTrue;
  out.XferInt32(number);
  out.XferRealNumber(real);
  out.XferBool(flag);
  EXPECT_EQ(out.GetBytes().size(), 4u + 8u + 2u);
  // -123456 is 0xFFFE1DC0, so its lowest byte, 0xC0, comes first.
  EXPECT_EQ(out.GetBytes()[0], 0xC0);  // little-endian

  MemoryStream in(out.GetBytes());
  int32 n = 0;
  PMReal r = 0;
  bool16 b = kFalse;
  in.XferInt32(n);
  in.XferRealNumber(r);
  in.XferBool(b);
  EXPECT_EQ(n, number);
  EXPECT_EQ(r, real);
  EXPECT_EQ(b, kTrue);
  int32 past = 77;
  in.XferInt32(past);
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(past, 77);

  // The bytes read as 5, which is neither kFalse nor kTrue, so the stream rejects the value
  // instead of passing it on.
  MemoryStream badBool(std::vector<uint8>{0x05, 0x00});
  bool16 target = kFalse;
  badBool.XferBool(target);
  EXPECT_TRUE(badBool.Failed());
}

// Writes that stay in the stream's own room, cross into the heap, and go on after the bytes were asked
// for or taken, against the bytes written one by one.
TEST(StreamTest, WrittenBytesAreExactAcrossTheStreamsRoom) {
  struct Case {
    const char* name;
    size_t before;  // bytes written before the bytes are asked for
    size_t after;   // bytes written after that
    bool take;      // take the bytes instead of looking at them
  };
  const Case cases[] = {
      {"empty", 0, 0, false},
      {"few", 5, 0, false},
      {"room exactly", 64, 0, false},
      {"past the room", 65, 0, false},
      {"much more", 3000, 0, false},
      {"asked, then more", 10, 60, false},
      {"heap, then more", 200, 7, false},
      {"taken, then more", 70, 9, true},
      {"taken small", 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream out;
    std::vector<uint8> expected;
    auto write = [&](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        // The value depends on the position, giving 1, 8, 15 and so on, so a lost, doubled or
        // misplaced byte shows up in the comparison.
        uint8 value = static_cast<uint8>(expected.size() * 7 + 1);
        expected.push_back(value);
        if (i % 3 == 0) {
          out.XferByte(value);
        } else {
          out.XferBytes(&value, 1);
        }
      }
    };
    write(c.before);
    if (c.take) {
      EXPECT_EQ(out.TakeBytes(), expected);
      // Taking the bytes empties the stream. In "taken, then more" the 70 bytes are gone, and the
      // 9 written later make up the whole content.
      expected.clear();
    } else {
      EXPECT_EQ(out.GetBytes(), expected);
    }
    write(c.after);
    EXPECT_EQ(out.GetSize(), expected.size());
    EXPECT_EQ(std::vector<uint8>(out.GetData(), out.GetData() + out.GetSize()), expected);
    EXPECT_EQ(out.GetBytes(), expected);
    EXPECT_EQ(out.TakeBytes(), expected);
    EXPECT_TRUE(out.GetBytes().empty());
  }
}

TEST(StreamTest, ReadingOverKeptBytesFailsAtTheirEnd) {
  const std::vector<uint8> bytes = {1, 0, 0, 0, 2, 0, 0, 0, 9};
  MemoryStream in(bytes.data() + 4, 4);  // the second number only
  EXPECT_EQ(in.GetBytes(), std::vector<uint8>(bytes.begin() + 4, bytes.begin() + 8));
  int32 value = 0;
  in.XferInt32(value);
  EXPECT_EQ(value, 2);
  // Reading up to the end is not a failure; the stream fails on the next read, which also leaves
  // 55 in its target.
  EXPECT_TRUE(in.AtEnd());
  uint8 next = 55;
  in.XferByte(next);
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(next, 55);

  // Once failed, a read that would fit fails too.
  MemoryStream failed(bytes.data(), bytes.size());
  failed.SetFailed();
  value = 77;
  failed.XferInt32(value);
  EXPECT_EQ(value, 77);
  // A read refused after a failure does not move the position either, although the nine bytes
  // would have been enough.
  EXPECT_EQ(failed.GetPosition(), 0u);

  MemoryStream none(nullptr, 0);
  none.XferByte(next);
  EXPECT_TRUE(none.Failed());
}

}  // namespace
