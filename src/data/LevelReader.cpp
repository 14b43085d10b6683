/*
 * Turns the JSON text of a level into a DataFile, or into the reason why it is refused. Scanner
 * checks the syntax of the whole text and flattens it into Nodes, Reader walks those nodes by
 * index and fills the records, and CheckLevel then tests the rules that tie the fields together.
 * Each stage relies on the one before it, and the first fault found ends the work and travels back
 * as text. The nodes must outlive the Reader, which refers to them, while the finished records own
 * copies of their strings. ReadPlayableLevelFile adds one more demand, that the level is not won
 * at once.
 */
#include "data/LevelReader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/OccupancyGrid.h"
#include "platform/Utf.h"

namespace {

// The parsed text as a flat list of values in text order: each container is followed by its
// contents, each object member by its key. Far cheaper to build than a tree of JSON values; the
// texts of strings and keys sit one after another in a single buffer.
enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Key, Array, Object };

// `end` lets a reader step over a value without looking inside. The text {"a":[1,2]} gives the
// object at 0, the key at 1, the array at 2 and the numbers at 3 and 4; object and array both end
// at 5, the key at 2.
struct Node {
  Kind kind = Kind::Null;
  bool boolean = false;
  uint32_t end = 0;     // one past the last node of this value
  uint64_t number = 0;  // the bits of an Integer (signed) or Unsigned
  uint32_t textStart = 0;
  uint32_t textSize = 0;
};

struct Nodes {
  std::vector<Node> nodes;
  std::string texts;

  // The view points into `texts` and holds only until that buffer grows or goes, which is why
  // nodes carry offsets and not views.
  std::string_view Text(const Node& node) const {
    return std::string_view(texts).substr(node.textStart, node.textSize);
  }
};

// Turns strict JSON text (RFC 8259) into nodes. Containers are tracked on an explicit stack, so
// no nesting depth can exhaust the call stack. Our own because a general JSON library's tokenizer
// alone took most of the time a full stage may spend loading.
class Scanner {
 public:
  // The scanner keeps a view, so the text must outlive it. One node for eight bytes is only a
  // first guess at the space; the vector grows when there are more.
  explicit Scanner(std::string_view text) : text_(text) { out.nodes.reserve(text.size() / 8); }

  Nodes out;
  std::string error;

  // Reads the top value, then works on the innermost open container, one member each round, until
  // none is open. A plain value at the top opens nothing and goes straight to the check for
  // trailing text.
  bool Run() {
    if (!Value()) return false;
    while (!open_.empty()) {
      SkipSpace();
      // Looked up anew each round, as the last Value may have opened a container inside this one.
      const bool object = out.nodes[open_.back()].kind == Kind::Object;
      const char close = object ? '}' : ']';
      // The closing sign is tried before the comma, so "[]" and "[1]" pass. In "[1,]" the comma is
      // already taken when Value meets the bracket, and it fails there as an invalid value.
      if (Take(close)) {
        Close();
        continue;
      }
      // When the container is still the newest node, nothing has been read into it and no comma is
      // due.
      const bool first = out.nodes.size() == open_.back() + 1;
      if (!first) {
        if (!Take(',')) return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
        SkipSpace();
      }
      if (object) {
        if (!Peek('"')) return Fail("expected a key");
        if (!String(Kind::Key)) return false;
        SkipSpace();
        if (!Take(':')) return Fail("expected ':'");
      }
      // A container read here is only opened; the next round goes on inside it.
      if (!Value()) return false;
    }
    SkipSpace();
    return pos_ == text_.size() || Fail("unexpected text after the value");
  }

 private:
  // Adds a plain value complete, but of a container only its opening node, whose contents are left
  // to Run. This is what keeps nesting off the call stack.
  bool Value() {
    SkipSpace();
    if (pos_ == text_.size()) return Fail("unexpected end of text");
    switch (text_[pos_]) {
      case '{': return Open(Kind::Object);
      case '[': return Open(Kind::Array);
      case '"': return String(Kind::String);
      case 't': return Literal("true", Kind::Boolean, true);
      case 'f': return Literal("false", Kind::Boolean, false);
      case 'n': return Literal("null", Kind::Null, false);
      default: return Number();
    }
  }

  // Only the word itself is compared. Letters right behind it, as in "trueish", fail at the next
  // step, where a separator or the end of the text is expected.
  bool Literal(std::string_view word, Kind kind, bool value) {
    if (text_.substr(pos_, word.size()) != word) return Fail("invalid literal");
    pos_ += word.size();
    Add(kind).boolean = value;
    return true;
  }

  bool Number() {
    const size_t start = pos_;
    Take('-');
    // A leading zero stands alone: of "012" only the 0 is taken, and the 1 left over fails where a
    // separator is expected.
    if (!Take('0') && !Digits()) return Fail("invalid value");
    bool integer = true;
    if (Take('.')) {
      if (!Digits()) return Fail("invalid number");
      integer = false;
    }
    if (Take('e') || Take('E')) {
      // One sign at most: a minus is tried only when there was no plus.
      if (!Take('+')) Take('-');
      if (!Digits()) return Fail("invalid number");
      integer = false;
    }
    // Starts as a Float and is narrowed below only for whole numbers without fraction or exponent,
    // so "1.0" and "1e2" stay Floats and the integer fields refuse them.
    Node& node = Add(Kind::Float);
    if (!integer) return true;
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // Negative numbers are parsed as signed and their bits stored; Reader casts them back. The
    // others use the full unsigned range, so 18446744073709551615 is still an Unsigned and one
    // more is not.
    if (*first == '-') {
      int64_t value = 0;
      if (std::from_chars(first, last, value).ec == std::errc()) {
        node.kind = Kind::Integer;
        node.number = static_cast<uint64_t>(value);
      }
    } else if (std::from_chars(first, last, node.number).ec == std::errc()) {
      node.kind = Kind::Unsigned;
    }
    return true;  // an integer beyond 64 bits stays a Float, as no field can hold it
  }

  bool Digits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  // Expects the position on the opening quote and leaves it after the closing one. The decoded
  // text is appended to the shared buffer as it is read, and the node is added only once the
  // string is complete.
  bool String(Kind kind) {
    ++pos_;  // the opening quote
    std::string& texts = out.texts;
    const size_t textStart = texts.size();
    for (;;) {
      // Plain bytes are copied as one run. The loop stops only for what needs a decision: a quote,
      // a backslash, a control character or a byte outside ASCII.
      const size_t plain = pos_;
      while (pos_ < text_.size() && IsPlain(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      texts.append(text_.substr(plain, pos_ - plain));
      if (pos_ == text_.size()) return Fail("unterminated string");
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') break;
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        if (!Escape()) return false;
      } else if (!Utf8Sequence()) {
        return false;
      }
    }
    ++pos_;  // the closing quote
    Node& node = Add(kind);
    // Both numbers fit 32 bits, since ReadLevel refuses longer texts and decoding never lengthens
    // a string: six bytes of escape give at most three of UTF-8, and a pair of twelve gives four.
    node.textStart = static_cast<uint32_t>(textStart);
    node.textSize = static_cast<uint32_t>(texts.size() - textStart);
    return true;
  }

  static bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

  // Expects the position on the backslash and leaves it after the whole escape, including the
  // second half of a surrogate pair.
  bool Escape() {
    ++pos_;  // the backslash
    if (pos_ == text_.size()) return Fail("unterminated string");
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/': out.texts += c; return true;
      case 'b': out.texts += '\b'; return true;
      case 'f': out.texts += '\f'; return true;
      case 'n': out.texts += '\n'; return true;
      case 'r': out.texts += '\r'; return true;
      case 't': out.texts += '\t'; return true;
      case 'u': break;
      default: return Fail("invalid escape in a string");
    }
    uint32_t code = 0;
    if (!Hex4(code)) return false;
    // A low surrogate is valid only as the second half of a pair, and that half is read below, so
    // meeting one first is a fault.
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("unpaired surrogate in a string");
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (text_.substr(pos_, 2) != "\\u") return Fail("unpaired surrogate in a string");
      pos_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate in a string");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    engine::AppendUtf8(out.texts, code);
    return true;
  }

  // Shifts four digits into `code`, which must come in as zero: "00e9" gives 0, 0, 14 and then 14
  // * 16 + 9 = 233.
  bool Hex4(uint32_t& code) {
    // Checked once for all four digits, so the loop can read without testing for the end of the
    // text.
    if (text_.size() - pos_ < 4) return Fail("invalid escape in a string");
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      uint32_t digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
      else return Fail("invalid escape in a string");
      code = code * 16 + digit;
    }
    return true;
  }

  // One well-formed UTF-8 sequence (no overlong forms, surrogates or values past U+10FFFF).
  bool Utf8Sequence() {
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 match no range below, nor does a continuation
    // byte without a lead, so they all fail at once.
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // The second byte shows whether a sequence is overlong or out of range. After 0xE0 a byte
      // below 0xA0 would encode a value that fits two bytes, and after 0xED one above 0x9F a
      // surrogate; the limits for 0xF0 and 0xF4 work the same way.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return Fail("invalid UTF-8 in a string");
    }
    // Must come before the loop, which indexes up to `length` bytes ahead.
    if (text_.size() - pos_ < length) return Fail("invalid UTF-8 in a string");
    for (size_t i = 1; i < length; ++i) {
      const auto c = static_cast<unsigned char>(text_[pos_ + i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return Fail("invalid UTF-8 in a string");
    }
    out.texts.append(text_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  void SkipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }
  bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }

  // An end one past itself is right for a plain value and for a key; Close overwrites it for a
  // container. The reference returned is good only until the next Add, which may move the nodes.
  Node& Add(Kind kind) {
    auto index = static_cast<uint32_t>(out.nodes.size());
    return out.nodes.emplace_back(Node{kind, false, index + 1, 0, 0, 0});
  }
  bool Open(Kind kind) {
    ++pos_;
    // Pushed before Add, so the size is the index the new node is about to get.
    open_.push_back(static_cast<uint32_t>(out.nodes.size()));
    Add(kind);
    return true;
  }
  void Close() {
    // All nodes added since Open belong to this container, so the present size is one past its
    // last.
    out.nodes[open_.back()].end = static_cast<uint32_t>(out.nodes.size());
    open_.pop_back();
  }

  bool Fail(std::string_view what) {
    const std::string_view before = text_.substr(0, pos_);
    const size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const size_t lineStart = before.rfind('\n');
    const size_t column = pos_ - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    error = fmt::format("line {}, column {}: {}", line, column, what);
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::vector<uint32_t> open_;  // containers not yet closed
};

// Where a value sits in the text. Kept on the stack and rendered only for an error message, so
// reading a large level builds no path strings.
struct Path {
  // Points to a Path in a calling function's frame, so a chain is valid only while those calls
  // run; Fail renders it at once and keeps the string.
  const Path* parent = nullptr;
  std::string_view key;
  bool isIndex = false;
  size_t index = 0;
};

// Goes up to the root first and appends on the way back, giving for example
// cubeGroupList[2].cubeList[0].PosX. The root has no parent and renders as nothing, so no dot
// leads the path.
std::string Render(const Path& at) {
  if (!at.parent) return {};
  std::string out = Render(*at.parent);
  if (at.isIndex) return fmt::format("{}[{}]", out, at.index);
  return out.empty() ? std::string(at.key) : fmt::format("{}.{}", out, at.key);
}

std::string Describe(const Node& value) {
  switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "a boolean";
    case Kind::String:
    case Kind::Key: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
    case Kind::Float: return "a non-integer number";
    case Kind::Integer:
    case Kind::Unsigned: return "an integer";
  }
  return "an unknown value";
}

// Ties a JSON key to the member it fills. `target` is a reference, so reading writes straight into
// the record, which must outlive the Field.
template <class T>
struct Field {
  std::string_view name;
  T& target;
};
// Lets the type be worked out from the member, so the lists below can say Field{"PosX", out.PosX}.
template <class T>
Field(std::string_view, T&) -> Field<T>;

// Reads nodes into records, stopping at the first fault, which it keeps in `error`. Values are
// named by their node index.
class Reader {
 public:
  explicit Reader(const Nodes& in) : in_(in), nodes_(in.nodes) {}

  std::string error;

  bool Read(uint32_t value, const Path& at, int32_t& out) {
    const Node& node = nodes_[value];
    int64_t number = 0;
    if (node.kind == Kind::Unsigned) {
      // Compared while still unsigned: 18446744073709551615 cast to int64_t first would become -1
      // and pass the range check below.
      if (node.number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return Fail(at, fmt::format("{} is outside the 32-bit integer range", node.number));
      number = static_cast<int64_t>(node.number);
    } else if (node.kind == Kind::Integer) {
      number = static_cast<int64_t>(node.number);
    } else {
      return Fail(at, "expected an integer, found " + Describe(node));
    }
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
      return Fail(at, fmt::format("{} is outside the 32-bit integer range", number));
    out = static_cast<int32_t>(number);
    return true;
  }

  bool Read(uint32_t value, const Path& at, bool& out) {
    const Node& node = nodes_[value];
    if (node.kind != Kind::Boolean) return Fail(at, "expected true or false, found " + Describe(node));
    out = node.boolean;
    return true;
  }

  bool Read(uint32_t value, const Path& at, std::string& out) {
    const Node& node = nodes_[value];
    if (node.kind != Kind::String) return Fail(at, "expected a string, found " + Describe(node));
    out = in_.Text(node);
    return true;
  }

  // Enumerations are written as their numbers; any 32-bit value is kept, as the rules that use
  // each field decide what an undeclared one means.
  template <NamedEnum E>
  bool Read(uint32_t value, const Path& at, E& out) {
    int32_t raw = 0;
    if (!Read(value, at, raw)) return false;
    out = static_cast<E>(raw);
    return true;
  }

  template <class T>
  bool Read(uint32_t value, const Path& at, std::vector<T>& out) {
    const Node& node = nodes_[value];
    if (node.kind != Kind::Array) return Fail(at, "expected an array, found " + Describe(node));
    // Cleared first, so when a key comes twice the second list replaces the first and is not added
    // to it.
    out.clear();
    size_t index = 0;
    // The step goes to the element's end and not to the next node, so whatever a nested array or
    // object holds is passed over.
    for (uint32_t element = value + 1; element < node.end; element = nodes_[element].end, ++index) {
      // A fresh item for each element, so a field missing from one cannot carry over from the
      // element before.
      T item{};
      if (!Read(element, Path{&at, {}, true, index}, item)) return false;
      out.push_back(std::move(item));
    }
    return true;
  }

  template <class T>
  bool Read(uint32_t value, const Path& at, std::shared_ptr<T>& out) {
    // A pointer read here is never null, and a JSON null fails in the record's own Read as not
    // being an object. A pointer whose key is missing is not touched at all and keeps its default.
    out = std::make_shared<T>();
    return Read(value, at, *out);
  }

  // From here on the overloads pair JSON keys with members, and ReadRecord picks the next Read by
  // the member's type, so nested records follow by themselves. A missing key is no error and
  // leaves the member as it was. A new member has to be listed here, or its key is passed over in
  // silence.
  bool Read(uint32_t value, const Path& at, CubeData& out) {
    return ReadRecord(value, at, Field{"PosX", out.PosX}, Field{"PosY", out.PosY}, Field{"PosZ", out.PosZ},
                      Field{"CubeGroupName", out.CubeGroupName}, Field{"limitMoveStep", out.limitMoveStep},
                      Field{"cubeType", out.cubeType}, Field{"cubeDirection", out.cubeDirection},
                      Field{"originCubeType", out.originCubeType},
                      Field{"portalArrayIndex", out.portalArrayIndex});
  }

  bool Read(uint32_t value, const Path& at, CubeGroup& out) {
    return ReadRecord(value, at, Field{"isInitItem", out.isInitItem}, Field{"groupName", out.groupName},
                      Field{"cubeList", out.cubeList});
  }

  // "targetObject" is bound at level start, so whatever the file holds for it is skipped.
  bool Read(uint32_t value, const Path& at, CubeDataInfo& out) {
    return ReadRecord(value, at, Field{"isHitbox", out.isHitbox}, Field{"isEventTriggered", out.isEventTriggered},
                      Field{"targetCubeType", out.targetCubeType}, Field{"PosX", out.PosX},
                      Field{"PosY", out.PosY}, Field{"PosZ", out.PosZ});
  }

  bool Read(uint32_t value, const Path& at, BatchContent& out) {
    return ReadRecord(value, at, Field{"cubeGroupName", out.cubeGroupName}, Field{"cubeInfoList", out.cubeInfoList});
  }

  bool Read(uint32_t value, const Path& at, EventData& out) {
    return ReadRecord(value, at, Field{"eventName", out.eventName}, Field{"inputFieldNum", out.inputFieldNum},
                      Field{"isScale", out.isScale}, Field{"isAxis", out.isAxis},
                      Field{"dropDownString", out.dropDownString}, Field{"arrayNum", out.arrayNum});
  }

  bool Read(uint32_t value, const Path& at, BatchData& out) {
    return ReadRecord(value, at, Field{"batchContentList", out.batchContentList},
                      Field{"eventDataList", out.eventDataList});
  }

  bool Read(uint32_t value, const Path& at, BatchFlow& out) {
    return ReadRecord(value, at, Field{"startBatch", out.startBatch}, Field{"endBatch", out.endBatch},
                      Field{"midBatch", out.midBatch}, Field{"GlobalEventList", out.GlobalEventList});
  }

  template <class T>
  bool Read(uint32_t value, const Path& at, std::optional<T>& out) {
    // The key being present is what makes the optional hold a value, even for an empty object;
    // without the key it stays empty.
    out.emplace();
    return Read(value, at, *out);
  }

  // Only the types of the values are settled here. Whether cubes, cells and counts fit the level
  // is tested by SavedPlayFault, which needs the finished DataFile.
  bool Read(uint32_t value, const Path& at, SavedPlay& out) {
    return ReadRecord(value, at, Field{"stepCount", out.stepCount}, Field{"timerMilliseconds", out.timerMilliseconds},
                      Field{"batch", out.batch}, Field{"cleanCount", out.cleanCount},
                      Field{"tempCount", out.tempCount}, Field{"cursor", out.cursor}, Field{"selected", out.selected},
                      Field{"hovered", out.hovered}, Field{"woodCubes", out.woodCubes},
                      Field{"waterCubes", out.waterCubes}, Field{"eventCubes", out.eventCubes},
                      Field{"targets", out.targets}, Field{"grid", out.grid}, Field{"random", out.random});
  }

  // The order of the fields does not matter, as keys are matched by name in whatever order the
  // text has them.
  bool Read(uint32_t value, const Path& at, DataFile& out) {
    return ReadRecord(value, at, Field{"stageSize", out.stageSize}, Field{"portalArray", out.portalArray},
                      Field{"portalPosition", out.portalPosition}, Field{"cubeGroupList", out.cubeGroupList},
                      Field{"batchFlow", out.batchFlow}, Field{"savedPlay", out.savedPlay});
  }

 private:
  bool Fail(const Path& at, std::string what) {
    std::string where = Render(at);
    // A fault at the root has no path, so its message stands without a prefix.
    error = where.empty() ? std::move(what) : where + ": " + what;
    return false;
  }

  // Each key that names a field replaces that field; other keys are ignored.
  template <class... T>
  bool ReadRecord(uint32_t value, const Path& at, Field<T>... fields) {
    const Node& node = nodes_[value];
    if (node.kind != Kind::Object) return Fail(at, "expected an object, found " + Describe(node));
    // A key is one node with its value right behind it, so the next key begins where that value
    // ends. In {"a":[1,2],"b":3} the key "a" is node 1, its array node 2 with end 5, and "b" node
    // 5.
    for (uint32_t key = value + 1; key < node.end; key = nodes_[key + 1].end) {
      std::string_view name = in_.Text(nodes_[key]);
      Path fieldAt{&at, name};
      // The fold below stops at the first field with this name. Its comma makes a match count as
      // true even when Read failed, so no further field is tried and `ok` alone carries the
      // failure. A key that matches nothing leaves `ok` true.
      bool ok = true;
      ((name == fields.name && (ok = Read(key + 1, fieldAt, fields.target), true)) || ...);
      if (!ok) return false;
    }
    return true;
  }

  const Nodes& in_;
  const std::vector<Node>& nodes_;
};

LevelReadResult ReadLevel(std::string_view text) {
  // Nodes hold 32-bit offsets and indices. Each node uses up at least one byte of text, so this
  // one limit covers the number of nodes as well.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) return {std::nullopt, "the text is too large for a level"};
  Scanner scanner(text);
  if (!scanner.Run()) return {std::nullopt, "not JSON: " + scanner.error};
  // A successful Run has added at least one node, and the first one is the outermost value.
  const Node& root = scanner.out.nodes.front();
  if (root.kind != Kind::Object) return {std::nullopt, "expected a JSON object, found " + Describe(root)};

  Reader reader(scanner.out);
  DataFile file;
  if (!reader.Read(0, Path{}, file)) return {std::nullopt, reader.error};
  // Comes after the whole file is read, since its rules compare fields with each other, such as a
  // cube's position with the stage size.
  if (auto fault = CheckLevel(file)) return {std::nullopt, *fault};
  return {std::move(file), {}};
}

}  // namespace

LevelReadResult ReadLevelFile(std::string_view text) {
  // Running out of memory while scanning, reading or checking becomes an ordinary refusal; other
  // exceptions pass through.
  try {
    return ReadLevel(text);
  } catch (const std::bad_alloc&) {
    return {std::nullopt, "not enough memory to read the level"};
  }
}

LevelReadResult ReadPlayableLevelFile(std::string_view text) {
  LevelReadResult read = ReadLevelFile(text);
  if (!read.file) return read;
  // TaskFault follows the group pointers, so it runs only on a file that was read in full.
  if (auto fault = TaskFault(*read.file)) return {std::nullopt, *fault};
  return read;
}

namespace {

// Written in the form Render gives, so faults of the checks and of the reader name a cube in the
// same way.
std::string CubePlace(size_t group, size_t cube) { return fmt::format("cubeGroupList[{}].cubeList[{}]", group, cube); }

// The groups are followed without a null test. Those from Reader are never null, and a DataFile
// built elsewhere must keep to that before it is checked.
size_t CubeCount(const DataFile& file) {
  size_t count = 0;
  for (const auto& group : file.cubeGroupList) count += group->cubeList.size();
  return count;
}

// Why one cube cannot stand where it is, or none.
std::optional<std::string> CubeFault(const CubeData& cube, int32_t stageSize) {
  // The position is tested first because CellOccupants turns it into an index. A stage of size 4
  // takes coordinates 0 to 3.
  auto inside = [&](int32_t coordinate) { return coordinate >= 0 && coordinate < stageSize; };
  if (!inside(cube.PosX) || !inside(cube.PosY) || !inside(cube.PosZ))
    return fmt::format("at ({}, {}, {}) lies outside the stage of size {}", cube.PosX, cube.PosY, cube.PosZ,
                       stageSize);
  auto kind = static_cast<CubeType>(cube.cubeType);
  if (!IsDeclared(kind)) return fmt::format("has the unknown cubeType {}", cube.cubeType);
  // The index matters for portals alone; other kinds may carry any number there.
  if (kind == CubeType::Portal && (cube.portalArrayIndex < 0 || cube.portalArrayIndex > 9))
    return fmt::format("is a Portal with portalArrayIndex {} outside 0 to 9", cube.portalArrayIndex);
  return std::nullopt;
}

// Who stands in each cell. A cell holds one cube, or a cube that others pass through (a finishing
// point or a fire source) and the cube resting on it.
class CellOccupants {
 public:
  // Expects a stage size already within range, as it allocates a cell for each place of the
  // cube-shaped stage. The cast makes the product a size_t before it can overflow.
  explicit CellOccupants(int32_t stageSize)
      : size_(stageSize), cells_(static_cast<size_t>(stageSize) * stageSize * stageSize) {}

  // Why the cube cannot join its cell, or none.
  std::optional<std::string> Enter(const CubeData& cube, size_t group, size_t index) {
    // Expects a cube that passed CubeFault, or the index could leave the array. In a stage of size
    // 4 the cell (1, 2, 3) is (1 * 4 + 2) * 4 + 3 = 27.
    Cell& cell = cells_[(static_cast<size_t>(cube.PosX) * size_ + cube.PosY) * size_ + cube.PosZ];
    const auto kind = static_cast<CubeType>(cube.cubeType);
    const bool passable = kind == CubeType::FinishingPoint || kind == CubeType::FireNew;
    // A reference, so the assignment below fills the cell itself. A gold cube on a finishing point
    // uses both slots and passes in either order; a fire source and a finishing point want the
    // same slot and clash.
    std::optional<Place>& slot = passable ? cell.passable : cell.resting;
    if (slot)
      return fmt::format("at ({}, {}, {}) shares its cell with {}; a cell holds one cube, or a finishing point or "
                         "fire source and the cube on it",
                         cube.PosX, cube.PosY, cube.PosZ, CubePlace(slot->first, slot->second));
    slot = Place(group, index);
    return std::nullopt;
  }

 private:
  using Place = std::pair<size_t, size_t>;  // group and cube
  struct Cell {
    std::optional<Place> passable;
    std::optional<Place> resting;  // any other kind
  };
  size_t size_;
  std::vector<Cell> cells_;
};

// Adds up the cells named in all batches, with missing batches and contents counting as none.
// SavedPlayFault demands exactly this many entries in `targets`: one cell in the start batch and
// two in each of two middle ones make 5.
size_t ConditionCount(const BatchFlow& flow) {
  size_t count = 0;
  auto add = [&](const std::shared_ptr<BatchData>& batch) {
    if (batch)
      for (const auto& content : batch->batchContentList)
        if (content) count += content->cubeInfoList.size();
  };
  add(flow.startBatch);
  for (const auto& batch : flow.midBatch) add(batch);
  add(flow.endBatch);
  return count;
}

// A fault when `list` names a cube of none of the `cubes` places; -1 stands for no cube where
// `noneToo`.
std::optional<std::string> MissingCube(const char* name, const std::vector<int32_t>& list, int64_t cubes,
                                       bool noneToo) {
  for (int32_t index : list)
    if ((index < 0 || index >= cubes) && !(noneToo && index == -1))
      return fmt::format("{} names cube {} of the {} the level holds", name, index, cubes);
  return std::nullopt;
}

// Why the saved play cannot be put on the level's board, or none.
std::optional<std::string> SavedPlayFault(const SavedPlay& play, const DataFile& file) {
  // Signed, so that MissingCube compares like with like; against an unsigned count, -1 would turn
  // into a huge number.
  const auto cubes = static_cast<int64_t>(CubeCount(file));
  auto inStage = [&](const std::vector<int32_t>& cell) {
    return std::all_of(cell.begin(), cell.end(), [&](int32_t c) { return c >= 0 && c < file.stageSize; });
  };
  auto missingCube = [&](const char* name, const std::vector<int32_t>& list, bool noneToo) {
    return MissingCube(name, list, cubes, noneToo);
  };
  if (play.stepCount < 0 || play.timerMilliseconds < 0 || play.cleanCount < 0 || play.tempCount < 0)
    return "stepCount, timerMilliseconds, cleanCount and tempCount cannot be negative";
  // With three middle batches the places run from 0 to 4, which leaves room for a start and an end
  // batch around them. The negative case is tested first, as the cast would hide it.
  if (play.batch < 0 || static_cast<size_t>(play.batch) > file.batchFlow.midBatch.size() + 1)
    return fmt::format("batch {} is not a place in a flow of {} middle batches", play.batch,
                       file.batchFlow.midBatch.size());
  // The size needs its own test, since inStage finds nothing wrong with an empty list.
  if (play.cursor.size() != 3 || !inStage(play.cursor)) return "the cursor is not a cell of the stage";
  if (const size_t conditions = ConditionCount(file.batchFlow); play.targets.size() != conditions)
    return fmt::format("targets holds {} cubes for the {} cell conditions of the flow", play.targets.size(),
                       conditions);
  // All the lists are checked before the loop looks at a result, and the first fault in this order
  // is reported. A single index is wrapped as a list of one. The value -1 passes for `selected`,
  // `hovered` and `targets`, but not for the three lists of cubes.
  for (auto fault : {missingCube("selected", {play.selected}, true), missingCube("hovered", {play.hovered}, true),
                     missingCube("targets", play.targets, true), missingCube("woodCubes", play.woodCubes, false),
                     missingCube("waterCubes", play.waterCubes, false),
                     missingCube("eventCubes", play.eventCubes, false)})
    if (fault) return fault;
  for (const std::vector<int32_t>& filled : play.grid) {
    // An entry is three coordinates and a kind. The size is tested first, as both the copy of the
    // first three and filled[3] below depend on it.
    if (filled.size() != 4 || !inStage({filled.begin(), filled.begin() + 3}))
      return "grid holds an entry that is not a cell of the stage and a kind";
    if (!IsDeclared(static_cast<CubeType>(filled[3]))) return fmt::format("grid holds the unknown kind {}", filled[3]);
  }
  // This generator is thrown away; reading into it only shows whether the text is a state that
  // std::mt19937 accepts. An empty text is let through without a try.
  std::mt19937 generator;
  if (std::istringstream random(play.random); !play.random.empty() && !(random >> generator))
    return "random is not the state of the random generator";
  return std::nullopt;
}

// Asks whether ConditionCount would be above zero, but stops at the first cell found. A batch that
// names groups without listing a cell does not count.
bool HasCellCondition(const BatchFlow& flow) {
  auto holdsOne = [](const std::shared_ptr<BatchData>& batch) {
    if (!batch) return false;
    return std::any_of(batch->batchContentList.begin(), batch->batchContentList.end(),
                       [](const auto& content) { return content && !content->cubeInfoList.empty(); });
  };
  return holdsOne(flow.startBatch) || holdsOne(flow.endBatch) ||
         std::any_of(flow.midBatch.begin(), flow.midBatch.end(), holdsOne);
}

bool HasGoldCube(const DataFile& file) {
  for (const auto& group : file.cubeGroupList)
    for (const CubeData& cube : group->cubeList) {
      const auto kind = static_cast<CubeType>(cube.cubeType);
      // The limited kinds count as gold cubes here, so a level with only those has something to
      // play for.
      if (kind == CubeType::Gold || kind == CubeType::LimitGoldM || kind == CubeType::LimitGoldCM) return true;
    }
  return false;
}

}  // namespace

// The order carries weight: the stage size is bounded before it sets the size of the grid, and the
// cubes are checked before the saved play, whose indices refer to them. Returns the first fault
// only.
std::optional<std::string> CheckLevel(const DataFile& file) {
  if (file.stageSize < kMinStageSize || file.stageSize > kMaxStageSize)
    return fmt::format("stageSize {} is outside the supported range {} to {}", file.stageSize, kMinStageSize,
                       kMaxStageSize);
  if (file.portalPosition.size() < 30)
    return fmt::format("portalPosition holds {} numbers where 30 are needed", file.portalPosition.size());
  const size_t cells = static_cast<size_t>(file.stageSize) * file.stageSize * file.stageSize;
  // The bound is on all cubes together, at most 64 for a stage of size 4, even though a single
  // cell can hold two.
  if (const size_t cubes = CubeCount(file); cubes > cells)
    return fmt::format("the level holds {} cubes, more than the {} cells of a stage of size {}", cubes, cells,
                       file.stageSize);

  CellOccupants occupants(file.stageSize);
  for (size_t g = 0; g < file.cubeGroupList.size(); ++g) {
    const auto& cubes = file.cubeGroupList[g]->cubeList;
    for (size_t c = 0; c < cubes.size(); ++c) {
      std::optional<std::string> fault = CubeFault(cubes[c], file.stageSize);
      // Skipped after a fault, because Enter uses the coordinates as an index without testing
      // them.
      if (!fault) fault = occupants.Enter(cubes[c], g, c);
      if (fault) return CubePlace(g, c) + " " + *fault;
    }
  }
  if (file.savedPlay)
    if (std::optional<std::string> fault = SavedPlayFault(*file.savedPlay, file)) return "savedPlay: " + *fault;
  return std::nullopt;
}

std::optional<std::string> TaskFault(const DataFile& file) {
  // Either one is enough: a level without a single condition passes if it holds a gold cube, and
  // one without gold passes if a batch names a cell.
  if (HasCellCondition(file.batchFlow) || HasGoldCube(file)) return std::nullopt;
  return "the level has no task (no batch names a cell) and no gold cube, so it would be won at once";
}
