/*
 * Maps the name of a PDF content operator to its operand rules and to the Gfx member function that
 * runs it. The table is a compile-time constant, and the build checks its order because the search
 * depends on it. A name is packed into an integer key and looked up. The entry found then supplies
 * the types against which operands can be tested one by one. Nothing here changes at run time, so
 * calls share no mutable state and may come in any order.
 */
#include "engine/graphics/gfx/gfx_operator_table.h"

#include <algorithm>

#include "engine/graphics/gfx/gfx.h"

namespace {

using A = GfxArgType;

// Sorted by key, so that lookup is a binary search over integers. Types past an operator's operand count are
// never tested.
constexpr GfxOperator kOperators[] = {
    {gfxOperatorKey("\""), 3, {A::Num, A::Num, A::String}, &Gfx::opMoveSetShowText},
    {gfxOperatorKey("'"), 1, {A::String}, &Gfx::opMoveShowText},
    {gfxOperatorKey("B"), 0, {A::None}, &Gfx::opFillStroke},
    {gfxOperatorKey("B*"), 0, {A::None}, &Gfx::opEOFillStroke},
    {gfxOperatorKey("BDC"), 2, {A::Name, A::Props}, &Gfx::opBeginMarkedContent},
    {gfxOperatorKey("BI"), 0, {A::None}, &Gfx::opBeginImage},
    {gfxOperatorKey("BMC"), 1, {A::Name}, &Gfx::opBeginMarkedContent},
    {gfxOperatorKey("BT"), 0, {A::None}, &Gfx::opBeginText},
    {gfxOperatorKey("BX"), 0, {A::None}, &Gfx::opBeginIgnoreUndef},
    {gfxOperatorKey("CS"), 1, {A::Name}, &Gfx::opSetStrokeColorSpace},
    {gfxOperatorKey("DP"), 2, {A::Name, A::Props}, &Gfx::opMarkPoint},
    {gfxOperatorKey("Do"), 1, {A::Name}, &Gfx::opXObject},
    {gfxOperatorKey("EI"), 0, {A::None}, &Gfx::opEndImage},
    {gfxOperatorKey("EMC"), 0, {A::None}, &Gfx::opEndMarkedContent},
    {gfxOperatorKey("ET"), 0, {A::None}, &Gfx::opEndText},
    {gfxOperatorKey("EX"), 0, {A::None}, &Gfx::opEndIgnoreUndef},
    {gfxOperatorKey("F"), 0, {A::None}, &Gfx::opFill},
    {gfxOperatorKey("G"), 1, {A::Num}, &Gfx::opSetStrokeGray},
    {gfxOperatorKey("ID"), 0, {A::None}, &Gfx::opImageData},
    {gfxOperatorKey("J"), 1, {A::Int}, &Gfx::opSetLineCap},
    {gfxOperatorKey("K"), 4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetStrokeCMYKColor},
    {gfxOperatorKey("M"), 1, {A::Num}, &Gfx::opSetMiterLimit},
    {gfxOperatorKey("MP"), 1, {A::Name}, &Gfx::opMarkPoint},
    {gfxOperatorKey("Q"), 0, {A::None}, &Gfx::opRestore},
    {gfxOperatorKey("RG"), 3, {A::Num, A::Num, A::Num}, &Gfx::opSetStrokeRGBColor},
    {gfxOperatorKey("S"), 0, {A::None}, &Gfx::opStroke},
    {gfxOperatorKey("SC"), -4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetStrokeColor},
    {gfxOperatorKey("SCN"),
     -33,
     {A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN,
      A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN,
      A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN},
     &Gfx::opSetStrokeColorN},
    {gfxOperatorKey("T*"), 0, {A::None}, &Gfx::opTextNextLine},
    {gfxOperatorKey("TD"), 2, {A::Num, A::Num}, &Gfx::opTextMoveSet},
    {gfxOperatorKey("TJ"), 1, {A::Array}, &Gfx::opShowSpaceText},
    {gfxOperatorKey("TL"), 1, {A::Num}, &Gfx::opSetTextLeading},
    {gfxOperatorKey("Tc"), 1, {A::Num}, &Gfx::opSetCharSpacing},
    {gfxOperatorKey("Td"), 2, {A::Num, A::Num}, &Gfx::opTextMove},
    {gfxOperatorKey("Tf"), 2, {A::Name, A::Num}, &Gfx::opSetFont},
    {gfxOperatorKey("Tj"), 1, {A::String}, &Gfx::opShowText},
    {gfxOperatorKey("Tm"), 6, {A::Num, A::Num, A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetTextMatrix},
    {gfxOperatorKey("Tr"), 1, {A::Int}, &Gfx::opSetTextRender},
    {gfxOperatorKey("Ts"), 1, {A::Num}, &Gfx::opSetTextRise},
    {gfxOperatorKey("Tw"), 1, {A::Num}, &Gfx::opSetWordSpacing},
    {gfxOperatorKey("Tz"), 1, {A::Num}, &Gfx::opSetHorizScaling},
    {gfxOperatorKey("W"), 0, {A::None}, &Gfx::opClip},
    {gfxOperatorKey("W*"), 0, {A::None}, &Gfx::opEOClip},
    {gfxOperatorKey("b"), 0, {A::None}, &Gfx::opCloseFillStroke},
    {gfxOperatorKey("b*"), 0, {A::None}, &Gfx::opCloseEOFillStroke},
    {gfxOperatorKey("c"), 6, {A::Num, A::Num, A::Num, A::Num, A::Num, A::Num}, &Gfx::opCurveTo},
    {gfxOperatorKey("cm"), 6, {A::Num, A::Num, A::Num, A::Num, A::Num, A::Num}, &Gfx::opConcat},
    {gfxOperatorKey("cs"), 1, {A::Name}, &Gfx::opSetFillColorSpace},
    {gfxOperatorKey("d"), 2, {A::Array, A::Num}, &Gfx::opSetDash},
    {gfxOperatorKey("d0"), 2, {A::Num, A::Num}, &Gfx::opSetCharWidth},
    {gfxOperatorKey("d1"), 6, {A::Num, A::Num, A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetCacheDevice},
    {gfxOperatorKey("f"), 0, {A::None}, &Gfx::opFill},
    {gfxOperatorKey("f*"), 0, {A::None}, &Gfx::opEOFill},
    {gfxOperatorKey("g"), 1, {A::Num}, &Gfx::opSetFillGray},
    {gfxOperatorKey("gs"), 1, {A::Name}, &Gfx::opSetExtGState},
    {gfxOperatorKey("h"), 0, {A::None}, &Gfx::opClosePath},
    {gfxOperatorKey("i"), 1, {A::Num}, &Gfx::opSetFlat},
    {gfxOperatorKey("j"), 1, {A::Int}, &Gfx::opSetLineJoin},
    {gfxOperatorKey("k"), 4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetFillCMYKColor},
    {gfxOperatorKey("l"), 2, {A::Num, A::Num}, &Gfx::opLineTo},
    {gfxOperatorKey("m"), 2, {A::Num, A::Num}, &Gfx::opMoveTo},
    {gfxOperatorKey("n"), 0, {A::None}, &Gfx::opEndPath},
    {gfxOperatorKey("q"), 0, {A::None}, &Gfx::opSave},
    {gfxOperatorKey("re"), 4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opRectangle},
    {gfxOperatorKey("rg"), 3, {A::Num, A::Num, A::Num}, &Gfx::opSetFillRGBColor},
    {gfxOperatorKey("ri"), 1, {A::Name}, &Gfx::opSetRenderingIntent},
    {gfxOperatorKey("s"), 0, {A::None}, &Gfx::opCloseStroke},
    {gfxOperatorKey("sc"), -4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opSetFillColor},
    {gfxOperatorKey("scn"),
     -33,
     {A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN,
      A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN,
      A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN, A::SCN},
     &Gfx::opSetFillColorN},
    {gfxOperatorKey("sh"), 1, {A::Name}, &Gfx::opShFill},
    {gfxOperatorKey("v"), 4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opCurveTo1},
    {gfxOperatorKey("w"), 1, {A::Num}, &Gfx::opSetLineWidth},
    {gfxOperatorKey("y"), 4, {A::Num, A::Num, A::Num, A::Num}, &Gfx::opCurveTo2},
};

// Walks neighbouring pairs at compile time, so a misplaced row stops the build instead of making
// some operators unfindable at run time.
constexpr bool sortedByKey() {
  for (std::size_t i = 1; i < std::size(kOperators); ++i) {
    // Equality fails too, which rules out duplicate names. Order is by byte value, not alphabet:
    // capitals come before small letters, so "DP" (0x44500000) precedes "Do" (0x446F0000), and a
    // short name precedes its extensions, as "SC" does "SCN".
    if (kOperators[i - 1].key >= kOperators[i].key) return false;
  }
  return true;
}
// Adding or removing a row means changing this count as well, along with the count stated in the
// header.
static_assert(std::size(kOperators) == 73);
static_assert(sortedByKey(), "the operator table must be sorted by key");

}  // namespace

// The span views static storage, so it and pointers to its entries stay valid for the whole run.
std::span<const GfxOperator> gfxOperatorTable() { return kOperators; }

// Returns a pointer into the static table, which the caller must not free. An empty name packs to
// key 0, which no row has, and so gives null.
const GfxOperator* gfxFindOperator(std::string_view name) {
  const std::int32_t key = gfxOperatorKey(name);
  // The key holds just four bytes, so "re" followed by two zero bytes and more text would pack to
  // the same key as "re". Length therefore has to be tested apart from the key.
  if (name.size() > 3) return nullptr;
  // Both bounds lie outside the table and are never read. Throughout the loop, rows up to low have
  // smaller keys and rows from high on have larger ones.
  int low = -1, high = static_cast<int>(std::size(kOperators));
  while (high - low > 1) {
    // With high - low at least 2, mid falls strictly between them, so it is a valid index: the
    // first probe is (-1 + 73) / 2 = 36. The gap of 74 at least roughly halves each time, which
    // takes at most 7 probes.
    const int mid = (low + high) / 2;
    const std::int32_t midKey = kOperators[mid].key;
    if (midKey < key) {
      low = mid;
    } else if (midKey > key) {
      high = mid;
    } else {
      return &kOperators[mid];
    }
  }
  // The bounds have met with no row left between them, so the name is unknown.
  return nullptr;
}

// Tests one operand by itself, without regard to its position or to the operand count.
bool gfxCheckArg(const Object& arg, GfxArgType type) {
  switch (type) {
    case GfxArgType::Bool:
      return arg.isBool();
    case GfxArgType::Int:
      return arg.isInt();
    case GfxArgType::Num:
      return arg.isNum();
    case GfxArgType::String:
      return arg.isString();
    case GfxArgType::Name:
      return arg.isName();
    case GfxArgType::Array:
      return arg.isArray();
    case GfxArgType::Props:
      // BDC and DP take their property list either inline as a dictionary or as a name that refers
      // to a resource.
      return arg.isDict() || arg.isName();
    case GfxArgType::SCN:
      // Numbers are colour components and a name selects a pattern. Since each operand is judged
      // alone, this test does not enforce that the name comes last.
      return arg.isNum() || arg.isName();
    case GfxArgType::None:
      // No object satisfies None, so an operand tested against it is refused.
      return false;
  }
  // Reached just for a value that is none of the enumerators. The switch has no default, which
  // lets compilers warn when a new enumerator is left out.
  return true;
}
