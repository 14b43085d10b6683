/*
 * Checks how a text with tags is split into atoms and how a typewriter's cut through those atoms
 * falls. Shape turns a list of atoms into one string, so most expectations are a single
 * comparison; colour and underline are not part of it and are checked atom by atom.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RichText.h"

namespace {

using engine::TextAtom;
using Kind = TextAtom::Kind;

// The atoms written short: words as themselves, pictures as [path], breaks as |.
std::string Shape(const std::vector<TextAtom>& atoms) {
  std::string out;
  for (const TextAtom& atom : atoms) {
    // The slash marks where one atom ends, so a blank before it shows that the word keeps its
    // trailing space.
    if (!out.empty()) out += "/";
    out += atom.kind == Kind::Picture ? "[" + atom.text + "]" : atom.kind == Kind::Break ? "|" : atom.text;
  }
  return out;
}

struct SplitCase {
  const char* text;
  bool rich;
  const char* shape;
};

// GoogleTest finds this by the argument's type and shows the text in place of the struct's raw
// bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RichTextSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RichTextSplitTest, SplitsIntoWordsPicturesAndBreaks) {
  EXPECT_EQ(Shape(engine::SplitRichText(GetParam().text, GetParam().rich)), GetParam().shape);
}

// Chinese characters become atoms of their own, but a full stop or exclamation mark stays with the
// character before it. Bold and italic tags vanish, a tag that never closes stays as text, and
// without rich nothing is read as a tag.
INSTANTIATE_TEST_SUITE_P(
    Texts, RichTextSplitTest,
    ::testing::Values(SplitCase{"Push the cube", true, "Push /the /cube"},
                      SplitCase{"Press <sprite=15> to go up", true, "Press /[Sprites/TextIcons/15]/ to /go /up"},
                      SplitCase{"<sprite name=\"W\">!", true, "[Sprites/TextIcons/W]/!"},
                      SplitCase{"two\nlines<br>three", true, "two/|/lines/|/three"},
                      SplitCase{"<b>bold</b> <i>x</i>", true, "bold /x"},
                      SplitCase{"按下空白鍵", true, "按/下/空/白/鍵"},
                      SplitCase{"移動一格。好！", true, "移/動/一/格。/好！"},
                      SplitCase{"a<sprite=0>", false, "a<sprite=0>"},
                      SplitCase{"an <unclosed tag", true, "an /<unclosed /tag"}));

TEST(RichTextTest, ColourAndUnderlineTagsStyleWhatFollowsUntilClosed) {
  const auto atoms = engine::SplitRichText("a <color=#FF000080>red <u>under</u></color> plain", true);
  // Must hold before the atoms are indexed below.
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_FALSE(atoms[0].colour);
  ASSERT_TRUE(atoms[1].colour);
  EXPECT_FLOAT_EQ(atoms[1].colour->r, 1.0f);
  // The last two hex digits are the opacity: 0x80 is 128 of 255.
  EXPECT_NEAR(atoms[1].colour->a, 128.0f / 255.0f, 1e-6);
  EXPECT_FALSE(atoms[1].underline);
  // The inner tag adds the underline and keeps the colour around it.
  EXPECT_TRUE(atoms[2].underline && atoms[2].colour);
  EXPECT_FALSE(atoms[3].underline || atoms[3].colour);
}

// The typewriter shows whole characters, counts a picture as one, and never cuts a character's bytes.
TEST(RichTextTest, FirstCharactersCutsByVisibleCharacters) {
  // Counted as a, b, the picture, 方, 塊, the blank, c, d. So 3 ends after the picture, and 4 adds 方
  // with all three of its UTF-8 bytes.
  const auto atoms = engine::SplitRichText("ab<sprite=9>方塊 cd", true);
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, 0)), "");
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, 1)), "a");
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, 3)), "ab/[Sprites/TextIcons/9]");
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, 4)), "ab/[Sprites/TextIcons/9]/方");
  // A negative count means the whole text, as does one beyond its end.
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, -1)), Shape(atoms));
  EXPECT_EQ(Shape(engine::FirstCharacters(atoms, 100)), Shape(atoms));
}

TEST(RichTextTest, CjkIsFoundByCodepoint) {
  EXPECT_TRUE(engine::HasCjk("Level 方塊"));
  // The é also takes more than one byte in UTF-8, so looking for bytes above ASCII would not do.
  EXPECT_FALSE(engine::HasCjk("Level café"));
}

}  // namespace
