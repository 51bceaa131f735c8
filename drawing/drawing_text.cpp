// The drawing file's writer and its strict reader: every accepted text is exactly what the writer
// writes, so a file read and written again keeps its bytes.
#include "drawing/drawing_text.h"

#include <cmath>
#include <cstring>

#include "drawing/decimal_number.h"

namespace {

// Counts a list as whole when truncating changes none of its values. An empty list passes, and so
// does -0, which compares equal to 0 and is written as "0" in either version.
bool whole(const std::vector<float>& numbers) {
  for (float v : numbers)
    if (v != std::trunc(v)) return false;
  return true;
}

// Puts the space before each number, so callers add a word such as "ferguson open" or " |" with no
// trailing space, and an empty list adds nothing. Without `decimals` the cast would drop a
// fraction, so the caller has to know that the values are whole.
void appendNumbers(std::string& out, const std::vector<float>& numbers, bool decimals) {
  char text[decimalTextRoom];
  for (float v : numbers) {
    out += ' ';
    if (decimals)
      out.append(text, writeShortestDecimal(v, text));
    else
      out += std::to_string(static_cast<int32_t>(v));
  }
}

// A cursor over one line (without its "\n").
struct LineReader {
  const char* at;
  const char* end;
  bool started;  // the first word has no space before it

  bool atEnd() const { return at == end; }
  // The next space-separated word; false at the end of the line. Exactly one space between words.
  bool word(const char*& start, std::size_t& length, const char*& failure) {
    // The end of the line returns false and leaves `failure` as it was. Bad spacing returns false
    // too but sets it, so a caller tells the two apart by testing `failure` after a false result.
    if (atEnd()) return false;
    if (started) {
      if (*at != ' ') {
        failure = "words must be separated by one space";
        return false;
      }
      ++at;
    }
    started = true;
    start = at;
    while (at != end && *at != ' ') ++at;
    length = static_cast<std::size_t>(at - start);
    // An empty word means a second space, a space that ends the line, or a space in front of the
    // first word. Refusing it here keeps every word at least one character long, which lets the
    // parsers below read start[0] unchecked.
    if (length == 0) {
      failure = "words must be separated by one space";
      return false;
    }
    return true;
  }
};

// Words point into the file's text and have no terminating zero, so the lengths are compared first
// and memcmp stays inside the word.
bool equals(const char* start, std::size_t length, const char* word) {
  return std::strlen(word) == length && std::memcmp(start, word, length) == 0;
}

// Every limit other than the coordinate's gets the vector message, so a number with another limit
// needs its own `beyond` text, as the lesson's focus numbers have.
const char* beyondLimit(int32_t limit) {
  return limit == maxDrawingCoordinate ? "a coordinate is beyond 1000000 either way"
                                       : "a vector is beyond 2000000 either way";
}

// A canonical decimal integer (no "+", no "-0", no leading zeros) within -limit .. limit; beyond it,
// `beyond` is what is wrong.
const char* parseNumber(const char* start, std::size_t length, int32_t limit, const char* beyond, int32_t& value) {
  std::size_t i = 0;
  const bool negative = start[0] == '-';
  if (negative) ++i;
  // Catches a lone "-", which has no digit after the sign.
  if (i == length) return "a whole number was expected";
  for (std::size_t k = i; k < length; ++k)
    if (start[k] < '0' || start[k] > '9') return "a whole number was expected";
  // With the sign skipped, "0" passes, "007" fails because three digits are left, and "-0" fails
  // because of its minus.
  if (start[i] == '0' && (length - i > 1 || negative)) return "a number is written with a needless 0 or -";
  int64_t magnitude = 0;
  for (std::size_t k = i; k < length; ++k) {
    magnitude = magnitude * 10 + (start[k] - '0');
    // Tested after each digit, so `magnitude` stays below ten times the limit plus ten and cannot
    // overflow, however many digits the word has.
    if (magnitude > limit) return beyond;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return nullptr;
}

const char* parseNumber(const char* start, std::size_t length, int32_t limit, int32_t& value) {
  return parseNumber(start, length, limit, beyondLimit(limit), value);
}

// A decimal with a 0 or a "-" the shortest text never has: a leading 0 before more whole digits, a
// trailing 0 after the point, a minus on zero.
bool needlessZeroOrMinus(const char* start, std::size_t length) {
  // Expects text that isDecimalForm has accepted, so there is a digit after any minus and after
  // any point.
  const std::size_t i = start[0] == '-' ? 1 : 0;
  const char* point = static_cast<const char*>(std::memchr(start, '.', length));
  // For "-12.5" the point is at index 3, and taking off 1 for the minus leaves 2 whole digits.
  const std::size_t wholeDigits = (point != nullptr ? static_cast<std::size_t>(point - start) : length) - i;
  bool zero = true;
  for (std::size_t k = i; k < length; ++k) zero = zero && (start[k] == '0' || start[k] == '.');
  // "00.5" fails the first test, "1.50" the second and "-0" the third. "0.5" has a single whole
  // digit and "10" has no point, so both pass.
  return (start[i] == '0' && wholeDigits > 1) || (point != nullptr && start[length - 1] == '0') || (i == 1 && zero);
}

// Version 2's number: exactly the text the writer gives its float, so one float has one spelling.
const char* parseDecimal(const char* start, std::size_t length, int32_t limit, float& value) {
  // The form is checked first because the tests after it count digits on the assumption of one
  // optional minus and at most one point.
  if (!isDecimalForm(start, length)) return "a number was expected";
  if (needlessZeroOrMinus(start, length)) return "a number is written with a needless 0 or -";
  const std::size_t i = start[0] == '-' ? 1 : 0;
  const char* point = static_cast<const char*>(std::memchr(start, '.', length));
  const std::size_t wholeDigits = (point != nullptr ? static_cast<std::size_t>(point - start) : length) - i;
  // No float's shortest text is this long; past 7 whole digits it is beyond either limit too.
  if (length >= decimalTextRoom)
    return wholeDigits > 7 ? beyondLimit(limit) : "a number has more digits than its float needs";
  // The result can be ignored: the form and the length, the two things that make it false, have
  // just been checked.
  readDecimal(start, length, value);
  // Must come before the number is written back, since writeShortestDecimal needs a finite value
  // within the drawing's limits. An infinity from a huge number is refused here.
  if (!(std::fabs(value) <= static_cast<float>(limit))) return beyondLimit(limit);
  char shortest[decimalTextRoom];
  const std::size_t n = writeShortestDecimal(value, shortest);
  // Comparing with the writer's own text refuses spare digits: "0.1000000001" reads as the same
  // float as "0.1", whose text has 3 characters and not 12.
  if (n != length || std::memcmp(shortest, start, n) != 0) return "a number has more digits than its float needs";
  return nullptr;
}

// The rest of a curve line: its coordinate pairs up to the end or to a "|" (Ferguson's divider).
const char* readPairs(LineReader& line, bool decimals, int32_t limit, std::vector<float>& numbers,
                      bool& sawDivider) {
  sawDivider = false;
  const char* start = nullptr;
  std::size_t length = 0;
  const char* failure = nullptr;
  // The cursor is the caller's own, so after a "|" the next call goes on with the word behind it.
  // `numbers` is appended to and should arrive empty for the pair check to hold.
  while (line.word(start, length, failure)) {
    if (equals(start, length, "|")) {
      sawDivider = true;
      break;
    }
    if (decimals) {
      float value = 0.0f;
      if (const char* bad = parseDecimal(start, length, limit, value)) return bad;
      numbers.push_back(value);
    } else {
      int32_t value = 0;
      if (const char* bad = parseNumber(start, length, limit, value)) return bad;
      // Every whole number within the limits is below 2^24, so the float holds it exactly.
      numbers.push_back(static_cast<float>(value));
    }
  }
  // The loop also ends on bad spacing, so this is checked before the count, which would otherwise
  // blame a missing y.
  if (failure != nullptr) return failure;
  if (numbers.size() % 2 != 0) return "an x without its y";
  return nullptr;
}

// Takes the cursor by value and may leave `curve` half filled when it refuses a line; the caller
// keeps the curve only on success.
const char* readCurve(LineReader line, bool decimals, DrawingCurve& curve) {
  const char* start = nullptr;
  std::size_t length = 0;
  const char* failure = nullptr;
  if (!line.word(start, length, failure)) return "a line must start with bezier or ferguson";
  if (equals(start, length, "bezier"))
    curve.type = Bezier;
  else if (equals(start, length, "ferguson"))
    curve.type = Ferguson;
  else
    return "a line must start with bezier or ferguson";

  if (!line.word(start, length, failure)) return failure != nullptr ? failure : "finished or open is missing";
  if (equals(start, length, "finished"))
    curve.finished = true;
  else if (equals(start, length, "open"))
    curve.finished = false;
  else
    return "finished or open was expected after the type";

  bool divider = false;
  if (const char* bad = readPairs(line, decimals, maxDrawingCoordinate, curve.points, divider)) return bad;
  if (curve.type == Bezier) {
    if (divider) return "a Bezier curve has no tangent vectors";
    // A finished curve is drawn with its points and the last pointer position, so never with one.
    if (curve.finished && curve.points.size() == 2) return "a finished Bezier curve has no point or at least two";
    return nullptr;
  }
  if (!divider) return "a Ferguson curve needs \"|\" before its tangent vectors";
  bool second = false;
  if (const char* bad = readPairs(line, decimals, maxDrawingVector, curve.tangents, second)) return bad;
  if (second) return "a Ferguson curve has one \"|\"";
  // These count floats, two to a pair, so m + 2 == n means one vector fewer. With three points n
  // is 6 and m may be 6 or 4. Adding to m avoids the wrap that n - 2 would have for a curve
  // without points.
  const std::size_t n = curve.points.size();
  const std::size_t m = curve.tangents.size();
  if (m != n && m + 2 != n) return "a Ferguson curve has as many tangent vectors as points, or one fewer";
  // Only the curve being built has a point still waiting for its vector: finishing drops such a point.
  if (curve.finished && m != n) return "a finished Ferguson curve has a tangent vector at every point";
  return nullptr;
}


constexpr const char* lessonOrder =
    "the lesson line holds, in this order: t, construction, curvature, inset, presentation, playing, focus";
constexpr const char* tOutside = "t lies within 0 and 1";

// t: the shortest decimal of its double, within 0 .. 1.
const char* parseParameter(const char* start, std::size_t length, double& value) {
  if (!isDecimalForm(start, length)) return "a number was expected";
  if (needlessZeroOrMinus(start, length)) return "a number is written with a needless 0 or -";
  // "-0" was refused just above, so a minus here belongs to a number below zero.
  if (start[0] == '-') return tOutside;
  // Leading zeros are already refused, so a second character other than the point means at least
  // two whole digits, a value of 10 or more.
  if (length >= parameterTextRoom) return start[1] != '.' ? tOutside : "a number has more digits than its float needs";
  readDecimal(start, length, value);
  // Keeps the value within the range that writeShortestDecimal accepts for a double; 0 and 1
  // themselves are allowed.
  if (!(value >= 0.0 && value <= 1.0)) return tOutside;
  char shortest[parameterTextRoom];
  const std::size_t n = writeShortestDecimal(value, shortest);
  if (n != length || std::memcmp(shortest, start, n) != 0) return "a number has more digits than its float needs";
  return nullptr;
}

// The lesson's line, after the curves it may focus one of. Its words come in one order, each at most
// once, so one lesson has one text.
const char* readLesson(LineReader line, const std::vector<DrawingCurve>& curves, DrawingLesson& lesson) {
  const char* start = nullptr;
  std::size_t length = 0;
  const char* failure = nullptr;
  line.word(start, length, failure);  // "lesson", which the caller has seen
  if (!line.word(start, length, failure) || !equals(start, length, "t"))
    return failure != nullptr ? failure : "the lesson line starts with \"lesson t\"";
  if (!line.word(start, length, failure)) return failure != nullptr ? failure : "a number was expected";
  if (const char* bad = parseParameter(start, length, lesson.t)) return bad;

  // Runs parallel to `names`, in the order in which appendLesson writes the words. A new switch
  // has to go into both arrays, the count and the writer at the same place.
  bool* const switches[] = {&lesson.construction, &lesson.curvature, &lesson.inset, &lesson.presentation,
                            &lesson.playing};
  const char* const names[] = {"construction", "curvature", "inset", "presentation", "playing"};
  constexpr int switchCount = 5;
  int next = 0;  // the first word that may still come
  while (line.word(start, length, failure)) {
    int k = 0;
    while (k < switchCount && !equals(start, length, names[k])) ++k;
    if (k < switchCount) {
      // One test refuses both repeats and wrong order. After "inset" (k = 2) `next` is 3, so
      // "inset" or "curvature" is refused, while "playing" (k = 4) may follow and skips
      // "presentation".
      if (k < next) return lessonOrder;
      *switches[k] = true;
      next = k + 1;
      continue;
    }
    if (!equals(start, length, "focus")) return lessonOrder;
    // The focus is the last word: its curve, and on a Ferguson curve that draws segments its segment.
    constexpr const char* notACurve = "the focused curve is not one of the drawing's";
    if (!line.word(start, length, failure)) return failure != nullptr ? failure : "a whole number was expected";
    int32_t curve = 0;
    if (const char* bad = parseNumber(start, length, maxDrawingCurves, notACurve, curve)) return bad;
    // parseNumber lets 0 and negatives through, so they are refused here, before the cast to an
    // unsigned size. Curves count from 1 in the file, hence the - 1 below.
    if (curve < 1 || static_cast<std::size_t>(curve) > curves.size()) return notACurve;
    lesson.focusCurve = curve;
    const int32_t segments = drawnSegments(curves[static_cast<std::size_t>(curve - 1)]);
    const bool more = line.word(start, length, failure);
    // A space at the end of the line also makes `more` false, so this has to come before `more` is
    // taken to mean that the line is over.
    if (failure != nullptr) return failure;
    if (segments == 0) {
      if (!more) break;
      return equals(start, length, "segment") ? "only a Ferguson curve that draws a segment has one focused"
                                              : lessonOrder;
    }
    if (!more || !equals(start, length, "segment")) return "a focused Ferguson curve names its segment";
    constexpr const char* notASegment = "the focused segment is not one of the curve's";
    if (!line.word(start, length, failure)) return failure != nullptr ? failure : "a whole number was expected";
    int32_t segment = 0;
    if (const char* bad = parseNumber(start, length, segments, notASegment, segment)) return bad;
    if (segment < 1) return notASegment;
    lesson.focusSegment = segment;
    if (line.word(start, length, failure)) return lessonOrder;
    break;
  }
  if (failure != nullptr) return failure;
  // "lesson t 0.5" alone is refused because the writer leaves out such a line, and reading and
  // writing it again would change the bytes.
  if (!lessonIsKept(lesson)) return "a lesson line keeps more than t alone";
  return nullptr;
}

void appendLesson(std::string& out, const DrawingLesson& lesson) {
  char text[parameterTextRoom];
  out += "lesson t ";
  out.append(text, writeShortestDecimal(lesson.t, text));
  if (lesson.construction) out += " construction";
  if (lesson.curvature) out += " curvature";
  if (lesson.inset) out += " inset";
  if (lesson.presentation) out += " presentation";
  if (lesson.playing) out += " playing";
  // 0 means no focus, as both numbers count from 1.
  if (lesson.focusCurve > 0) {
    out += " focus " + std::to_string(lesson.focusCurve);
    if (lesson.focusSegment > 0) out += " segment " + std::to_string(lesson.focusSegment);
  }
  out += '\n';
}

}  // namespace

bool lessonIsKept(const DrawingLesson& lesson) {
  return lesson.construction || lesson.curvature || lesson.inset || lesson.presentation || lesson.playing ||
         lesson.focusCurve > 0;
}

// An open curve with 3 points and 2 vectors gives 1 segment plus the previewed one, so 2; finished
// with 3 of each it also gives 2. A single point without a vector gives 0.
int32_t drawnSegments(const DrawingCurve& curve) {
  if (curve.type != Ferguson) return 0;
  const std::size_t points = curve.points.size() / 2, vectors = curve.tangents.size() / 2;
  std::size_t n = vectors > 1 ? vectors - 1 : 0;
  if (!curve.finished && vectors > 0 && vectors < points) ++n;  // the segment it previews
  return static_cast<int32_t>(n);
}

// A drawing without curves counts as whole, so it is written as version 1 unless a lesson is kept.
bool drawingIsWhole(const Drawing& drawing) {
  for (const DrawingCurve& curve : drawing.curves)
    if (!whole(curve.points) || !whole(curve.tangents)) return false;
  return true;
}

std::string writeDrawingText(const Drawing& drawing, const DrawingLesson& lesson) {
  const bool kept = lessonIsKept(lesson);
  // A kept lesson forces version 2 even when all coordinates are whole, because the reader refuses
  // a lesson line in version 1.
  const bool decimals = kept || !drawingIsWhole(drawing);
  std::string out = decimals ? decimalDrawingHeader : drawingHeader;
  out += '\n';
  for (const DrawingCurve& curve : drawing.curves) {
    out += curve.type == Bezier ? "bezier" : "ferguson";
    out += curve.finished ? " finished" : " open";
    appendNumbers(out, curve.points, decimals);
    if (curve.type == Ferguson) {
      // Written even when there are no vectors, as the reader insists on it: an open curve with
      // one point at 10, 20 becomes "ferguson open 10 20 |".
      out += " |";
      appendNumbers(out, curve.tangents, decimals);
    }
    out += '\n';
  }
  // The lesson goes last because its focus is checked against the curves already read.
  if (kept) appendLesson(out, lesson);
  return out;
}

bool readDrawingText(const char* text, std::size_t size, Drawing& drawing, DrawingError& error,
                     DrawingLesson* lesson) {
  drawing.curves.clear();
  DrawingLesson read;
  // The caller's lesson is reset at once and filled only at the very end, so after a refusal it
  // holds the defaults and not a half-read line.
  if (lesson != nullptr) *lesson = read;
  const auto refuse = [&](int64_t line, const char* what) {
    drawing.curves.clear();
    error = {line, what};
    return false;
  };
  if (size > maxDrawingFile) return refuse(0, "the file is larger than 16 MiB");
  // The search for each line's end relies on this: with "\n" as the last byte, memchr finds one
  // for every line and `lineEnd` is not null.
  if (size == 0 || text[size - 1] != '\n') return refuse(0, "the file does not end with a line end");

  const char* at = text;
  const char* const end = text + size;
  int64_t lineNumber = 0;
  bool decimals = false;
  bool lessonRead = false;
  while (at != end) {
    ++lineNumber;
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const std::size_t length = static_cast<std::size_t>(lineEnd - at);
    if (length > maxDrawingLine) return refuse(lineNumber, "the line is longer than 1 MiB");
    if (lineNumber == 1) {
      decimals = equals(at, length, decimalDrawingHeader);
      if (!decimals && !equals(at, length, drawingHeader))
        return refuse(1, "the first line is not \"splinora drawing 1\" or \"splinora drawing 2\"");
    } else if (lessonRead) {
      // Comes before the other kinds of line, so a second lesson line, a curve or an empty line
      // after the lesson is refused alike.
      return refuse(lineNumber, "the lesson line is the last line");
    } else if (length >= 6 && std::memcmp(at, "lesson", 6) == 0 && (length == 6 || at[6] == ' ')) {
      if (!decimals) return refuse(lineNumber, "a lesson line needs version 2");
      if (const char* bad = readLesson(LineReader{at, lineEnd, false}, drawing.curves, read))
        return refuse(lineNumber, bad);
      lessonRead = true;
    } else {
      // Checked before the curve is parsed, so the 201st curve is refused without reading its
      // numbers.
      if (drawing.curves.size() >= static_cast<std::size_t>(maxDrawingCurves)) return refuse(lineNumber, "a drawing has at most 200 curves");
      DrawingCurve curve{Bezier, false, {}, {}};
      if (length == 0) return refuse(lineNumber, "the line is empty");
      if (const char* bad = readCurve(LineReader{at, lineEnd, false}, decimals, curve)) return refuse(lineNumber, bad);
      drawing.curves.push_back(std::move(curve));
    }
    at = lineEnd + 1;
  }
  // The writer keeps version 2 for drawings that need it, so one drawing has one text.
  if (decimals && !lessonRead && drawingIsWhole(drawing)) return refuse(1, "a drawing of whole numbers only is version 1");
  // A caller that passes no lesson still has the lesson line checked in full; only its values are
  // dropped.
  if (lesson != nullptr) *lesson = read;
  return true;
}
