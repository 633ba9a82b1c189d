/*
 * Checks the grid's cells, their binary storage, the memory provider that holds them, the
 * allocators beneath it and the archive stream. The storage tests write a cell through an
 * ArchiveWriter, compare the bytes with a layout spelled out in hex, and load them back through an
 * ArchiveReader, also from damaged or shortened data. The provider tests create cells by passing a
 * class to GetCell(), then move, fill, sort and remove them, and watch the allocator's byte
 * counts. Tests whose result depends on number, date or sorting rules fix the process locale
 * first. The last test compares pixels of two ways to draw a text.
 */
#include <gtest/gtest.h>

#include <QCollator>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/grids/alloc/archive_stream.h"
#include "toolkit/grids/alloc/ext_alloc.h"
#include "toolkit/grids/cells/choice_cells.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/cells/variant_cell.h"
#include "toolkit/grids/data/memory_provider.h"

namespace velto::toolkit::testing {
namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A failed store is recorded as a test failure but does not stop the caller, which then compares
// whatever was written.
QByteArray stored(const CExtGridCell& cell) {
  ArchiveWriter writer;
  EXPECT_TRUE(cell.Store(writer));
  return writer.bytes();
}

// Sets the process locale for one test.
struct LocaleScope {
  // The old default is taken in the initialiser, before the body replaces it; the other way round
  // the new locale would be restored.
  explicit LocaleScope(const char* name) : old(QLocale()) { QLocale::setDefault(QLocale(name)); }
  // The destructor also runs when an ASSERT leaves the test early, so later tests still get the
  // old locale.
  ~LocaleScope() { QLocale::setDefault(old); }
  QLocale old;
};

// Sixteen little-endian bytes that each stored cell begins with. The first four are the default
// style 0x40000000; tests skip the whole block with mid(16).
const QByteArray kBaseFields =
    hex("00000040"
        "00000000"
        "ffffffff"
        "00000000");

TEST(GridCellStorageTest, VariantAndComboLayouts) {
  CExtGridCellVariant cell;
  cell.AssignLong(42, vt::kI4);
  // After the base come a two-byte type, 3, and the four bytes of the value, 42 = 0x2a.
  EXPECT_EQ(stored(cell), kBaseFields + hex("03002a000000"));
  cell.SetAsString("ab");
  // A text has its length in bytes, terminator included: "ab" takes (2 + 1) * 2 = 6.
  EXPECT_EQ(stored(cell).mid(16), hex("0800"
                                      "06000000"
                                      "610062000000"));
  cell.value().Clear();
  // An empty value is still followed by a text form, one that holds nothing but its two-byte
  // terminator.
  EXPECT_EQ(stored(cell).mid(16), hex("0000"
                                      "02000000"
                                      "0000"));

  CExtGridCellComboBox combo;
  combo.SetText("Blue");
  combo.InsertString("Red");
  combo.InsertString("Blue");
  combo.SetCurSel(1, false);
  combo.SetOptionFlag(true);
  ArchiveWriter expected;
  // The qualified call bypasses the combo box's own Store() and writes just the base part, so the
  // rest of the layout can be built by hand after it.
  ASSERT_TRUE(static_cast<const CExtGridCell&>(combo).CExtGridCell::Store(expected));
  expected.wideString("Blue");
  expected.u32(2);
  for (const char* item : {"Red", "Blue"}) {
    expected.wideString(item);
    // Five numbers follow each item's text; these are what InsertString() stores when given the
    // text alone.
    for (std::uint32_t v : {0u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u}) expected.u32(v);
  }
  // The list is followed by three numbers, the first of them the selected index, here 1 for
  // "Blue".
  for (std::uint32_t v : {1u, 1u, 0u}) expected.u32(v);
  EXPECT_EQ(stored(combo), expected.bytes());

  // A stored index outside the list selects nothing and keeps the stored text.
  QByteArray bytes = expected.bytes();
  // Twelve bytes from the end is the low byte of the selected index, as three four-byte numbers
  // close the data. It becomes 5 in a list of two items.
  bytes[bytes.size() - 12] = 5;
  ArchiveReader reader(bytes);
  CExtGridCellComboBox loaded;
  ASSERT_TRUE(loaded.Load(reader));
  EXPECT_EQ(loaded.GetCurSel(), -1);
  QString text;
  loaded.GetText(text);
  EXPECT_EQ(text, "Blue");
}

// Every kind survives a store and a load; every shorter prefix of what it stored fails cleanly.
TEST(GridCellStorageTest, EveryKindRoundTripsAndPrefixesFail) {
  // Declared ahead of the cells that use it, so it is destroyed after them.
  CExtGridDataProviderMemory provider;
  std::vector<std::function<std::unique_ptr<CExtGridCell>()>> makers;
  auto variant = [](std::function<void(CExtVariant&)> set) {
    // The setter is captured by value because the maker runs later, in the loop below, when the
    // argument of variant() is gone.
    return [set] {
      auto cell = std::make_unique<CExtGridCellVariant>();
      set(cell->value());
      return std::unique_ptr<CExtGridCell>(std::move(cell));
    };
  };
  // A null text, not an empty one; the check after the loop makes sure that the difference
  // survives loading.
  makers.push_back(variant([](CExtVariant& v) { v = CExtVariant::fromText(QString()); }));
  makers.push_back(variant([](CExtVariant& v) { v = CExtVariant::fromText("text"); }));
  makers.push_back(variant([](CExtVariant& v) { v = CExtVariant::fromR8(-2.5); }));
  makers.push_back(variant([](CExtVariant& v) { v = CExtVariant::of(vt::kCy, std::int64_t{123456}); }));
  // The largest unsigned 64-bit value, which would come back as -1 if it passed through a signed
  // number.
  makers.push_back(variant([](CExtVariant& v) { v = CExtVariant::of(vt::kUi8, ~0ull); }));
  makers.push_back(variant([](CExtVariant& v) {
    v.type = vt::kDecimal;
    // Unlike the other decimals in this file, this one has a non-zero third member, so a load that
    // kept just the last member would show up.
    v.decimal = VariantDecimal{3, true, 1, 5};
  }));
  makers.push_back(variant([](CExtVariant& v) { v.type = vt::kNull; }));
  makers.push_back(variant([](CExtVariant& v) { v.type = vt::kDispatch; }));
  makers.push_back([&] {
    auto cell = std::make_unique<CExtGridCellStringDM>(&provider);
    cell->SetText("provider text");
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  makers.push_back([] {
    auto cell = std::make_unique<CExtGridCellString>();
    cell->SetText("string");
    // Style and parameter are changed so that the base fields, too, hold something other than
    // their defaults.
    cell->ModifyStyle(CExtGridCell::kAlignRight);
    cell->SetLParam(77);
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  makers.push_back([&] {
    auto cell = std::make_unique<CExtGridCellHeader>(&provider);
    cell->SetText("Header");
    cell->SetExtent(90);
    cell->SetExtent(40, -1);
    cell->SetExtraSpace(3, true);
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  makers.push_back([] {
    auto cell = std::make_unique<CExtGridCellComboBox>();
    CExtGridImageList images(QSize(4, 4));
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.add(red);
    cell->SetImageList(&images);
    cell->InsertString("One", 5, 0, 0, -1, 1);
    cell->InsertString("Two");
    cell->SetCurSel(0, true);
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  makers.push_back([] {
    auto cell = std::make_unique<CExtGridCellBool>();
    cell->SetValue(true);
    cell->SetValueText(false, "No");
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  makers.push_back([] {
    auto cell = std::make_unique<CExtGridCellColor>(nullptr, qRgb(1, 2, 3), 16, 9, true, false);
    return std::unique_ptr<CExtGridCell>(std::move(cell));
  });
  for (std::size_t i = 0; i < makers.size(); ++i) {
    SCOPED_TRACE(i);
    const std::unique_ptr<CExtGridCell> original = makers[i]();
    const QByteArray bytes = stored(*original);
    // The new cell comes from the original's runtime class, as the stored bytes do not have to
    // name it. The pointer that create() returns belongs to the caller.
    std::unique_ptr<CExtGridCell> copy(original->GetRuntimeClass()->create(&provider));
    ArchiveReader reader(bytes);
    ASSERT_TRUE(copy->Load(reader));
    // Bytes left over would be taken for the start of whatever is stored next in the same archive.
    EXPECT_TRUE(reader.atEnd());
    // Storing the copy again catches a field that Load() drops and Compare() does not look at.
    EXPECT_EQ(stored(*copy), bytes);
    // Full masks make the two style words part of the comparison.
    EXPECT_EQ(copy->Compare(*original, 0xFFFFFFFF, 0xFFFFFFFF), 0);
    for (qsizetype n = 0; n < bytes.size(); ++n) {
      // A new cell for each length keeps a partial load from leaving values behind that could help
      // the next one.
      std::unique_ptr<CExtGridCell> partial(original->GetRuntimeClass()->create(&provider));
      ArchiveReader shortReader(bytes.left(n));
      EXPECT_FALSE(partial->Load(shortReader)) << "prefix " << n;
    }
  }
  // A null text keeps apart from an empty one.
  CExtGridCellVariant nullText;
  nullText.value() = CExtVariant::fromText(QString());
  CExtGridCellVariant loaded;
  ArchiveReader reader(stored(nullText));
  ASSERT_TRUE(loaded.Load(reader));
  EXPECT_TRUE(loaded.value().text.isNull());

  CExtGridDataSortOrder order;
  order.append(3, true);
  order.append(1, false);
  ArchiveWriter writer;
  order.Store(writer);
  // A four-byte count, then five bytes for each entry: four for the index and one for the
  // direction. Two entries take 4 + 2 * 5 = 14 bytes.
  EXPECT_EQ(writer.bytes(), hex("02000000"
                                "03000000"
                                "01"
                                "01000000"
                                "00"));
  CExtGridDataSortOrder back;
  ArchiveReader orderReader(writer.bytes());
  ASSERT_TRUE(back.Load(orderReader));
  EXPECT_TRUE(back.IsEqual(order));
  for (qsizetype n = 0; n < writer.bytes().size(); ++n) {
    ArchiveReader shortReader(writer.bytes().left(n));
    EXPECT_FALSE(back.Load(shortReader)) << n;
  }
}

TEST(GridCellStorageTest, DamagedCountsAndTextsFailBeforeReserving) {
  // Counts of FFFFFFFF: a text form, a combo-box item list and a sort order.
  for (const QByteArray& value :
       {hex("0800ffffffff"), hex("08000100000000"), hex("08000500000061006200"), hex("0e000600000031002e00")}) {
    CExtGridCellVariant cell;
    // The four values break in different ways: a length of FFFFFFFF, a length of one byte that
    // cannot hold a two-byte unit, and lengths of 5 and 6 with four bytes left.
    ArchiveReader reader(kBaseFields + value);
    EXPECT_FALSE(cell.Load(reader)) << value.toHex().constData();
  }
  CExtGridCellComboBox combo;
  ArchiveWriter bytes;
  bytes.raw(kBaseFields);
  bytes.wideString("x");
  bytes.u32(0xFFFFFFFF);
  ArchiveReader comboReader(bytes.bytes());
  EXPECT_FALSE(combo.Load(comboReader));
  // Items whose texts take the one-byte empty form still load.
  ArchiveWriter shortForms;
  shortForms.raw(kBaseFields);
  shortForms.wideString("x");
  shortForms.u32(5);
  // Each item takes 1 + 5 * 4 = 21 bytes here. A plausibility check of the count against the bytes
  // left must allow for items this short, or it would refuse a good list.
  for (int i = 0; i < 5; ++i) {
    shortForms.u8(0);
    for (std::uint32_t v : {0u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u}) shortForms.u32(v);
  }
  // FFFFFFFF as the selected index is -1, no selection.
  for (std::uint32_t v : {0xFFFFFFFFu, 0u, 0u}) shortForms.u32(v);
  ArchiveReader shortFormsReader(shortForms.bytes());
  // The same cell has just failed a load, so this also shows that the failure does not spoil it
  // for the next one.
  ASSERT_TRUE(combo.Load(shortFormsReader));
  EXPECT_EQ(combo.GetCount(), 5);
  CExtGridDataSortOrder order;
  ArchiveReader orderReader(hex("ffffffff01000000"));
  EXPECT_FALSE(order.Load(orderReader));
  // An object of any class but the null one does not load.
  CExtGridCellVariant object;
  ArchiveReader objectReader(kBaseFields + hex("0900") + QByteArray(15, '\0') + hex("01"));
  EXPECT_FALSE(object.Load(objectReader));
  // A value with no stored form fails the store and writes nothing.
  CExtGridCellVariant array;
  array.value().type = vt::kArray | vt::kI4;
  ArchiveWriter writer;
  EXPECT_FALSE(array.Store(writer));
  EXPECT_TRUE(writer.bytes().isEmpty());
}

// The decimal is 15 with one digit after the point. Stored in the German form "1,5" it would not
// read back as 1.5 under en_US, where the comma groups digits.
TEST(GridCellStorageTest, TextFormsAreStoredInTheCLocale) {
  CExtGridCellVariant cell;
  cell.value().type = vt::kDecimal;
  cell.value().decimal = VariantDecimal{1, false, 0, 15};
  QByteArray bytes;
  {
    // The inner block ends this scope before the English one begins, so each restores the locale
    // it found.
    LocaleScope german("de_DE");
    QString shown;
    cell.GetText(shown);
    EXPECT_EQ(shown, "1,5");
    bytes = stored(cell);
  }
  LocaleScope english("en_US");
  CExtGridCellVariant loaded;
  ArchiveReader reader(bytes);
  ASSERT_TRUE(loaded.Load(reader));
  EXPECT_EQ(loaded.value().decimal, (VariantDecimal{1, false, 0, 15}));
}

TEST(GridVariantCellTest, AlignmentTextAndComparison) {
  LocaleScope english("en_US");
  struct Case {
    CExtVariant value;
    std::uint32_t style;
    unsigned align;
  };
  // With style 0 the value's type decides: numbers go right, booleans to the centre, texts left.
  // Style 3 centres each of them whatever the type.
  const std::vector<Case> cases = {
      {CExtVariant::fromR8(2.5), 0, dt::kRight},     {CExtVariant::fromBool(true), 0, dt::kCenter},
      {CExtVariant::fromText("x"), 0, dt::kLeft},    {CExtVariant::fromR8(2.5), 3, dt::kCenter},
      {CExtVariant::fromBool(true), 3, dt::kCenter}, {CExtVariant::fromText("x"), 3, dt::kCenter},
  };
  for (const Case& c : cases) {
    CExtGridCellVariant cell;
    cell.setValue(c.value);
    cell.ModifyStyle(c.style);
    const unsigned format = cell.GetTextFormat(0, 0, 0, 0, 0x200, true, true, true);
    // Left alignment sets neither of the two masked bits, so the masked result for a text equals
    // kLeft.
    EXPECT_EQ(format & (dt::kRight | dt::kCenter), c.align) << c.value.type << " " << c.style;
    EXPECT_TRUE(format & dt::kVCenter);
  }
  CExtGridCellVariant number;
  number.setValue(CExtVariant::fromR8(2.5));
  QString text;
  number.GetText(text);
  EXPECT_EQ(text, "2.5");
  // A single-precision number shows its own shortest form.
  number.setValue(CExtVariant::of(vt::kR4, 0.1f));
  number.GetText(text);
  EXPECT_EQ(text, "0.1");
  number.setValue(CExtVariant::of(vt::kR4, -1234.5f));
  number.GetText(text);
  EXPECT_EQ(text, "-1,234.5");
  number.setValue(CExtVariant::fromR8(2.5));
  // A negative result means that the text does not parse as the cell's type.
  EXPECT_LT(number.ParseText("abc"), 0);
  CExtGridCellVariant ten, nine;
  ten.SetAsString("10");
  nine.AssignLong(9, vt::kI4);
  // As texts "10" would sort before "9"; the answer 1 shows that the text is compared by its
  // number.
  EXPECT_EQ(ten.Compare(nine, 0, 0), 1);
  EXPECT_EQ(nine.Compare(ten, 0, 0), -1);
  CExtGridCellVariant nullValue;
  nullValue.value().type = vt::kNull;
  // Comparing with null has a result of its own here, which the cell's Compare() turns into 0, so
  // a sort sees the two as equal.
  EXPECT_EQ(CompareVariants(nullValue.value(), nine.value(), false), varcmp::kNull);
  EXPECT_EQ(nullValue.Compare(nine, 0, 0), 0);
  // A text cell takes a variant cell's text.
  CExtGridCellString copy;
  number.AssignLong(42, vt::kI4);
  copy.Assign(number);
  copy.GetText(text);
  EXPECT_EQ(text, "42");
  // Assigning a text type through its four bytes gives a null value, not a pointer.
  number.AssignLong(1234, vt::kBstr);
  EXPECT_TRUE(number.value().text.isNull());
}

// A date shown with a two-digit year reads back as the same day, within 1930..2029 as the system takes such years.
TEST(GridVariantCellTest, ShownDatesReadBackAsTheSameDay) {
  LocaleScope english("en_US");
  // Shown with two digits, "35" must come back as 1935 and "29" as 2029, the last day of the
  // window.
  for (const QDate day : {QDate(2024, 1, 2), QDate(1935, 6, 7), QDate(2029, 12, 31)}) {
    CExtGridCellVariant cell;
    // Dates count days from 30 December 1899, so 2 January 2024 is 45293.
    cell.value() = CExtVariant::of(vt::kDate, static_cast<double>(QDate(1899, 12, 30).daysTo(day)));
    const CExtVariant before = cell.value();
    QString shown;
    cell.GetText(shown);
    // ParseText() answers whether the text fits; SetText() then stores it, which is why the
    // earlier value was copied first.
    EXPECT_EQ(cell.ParseText(shown), hr::kOk) << shown.toStdString();
    cell.SetText(shown);
    EXPECT_TRUE(cell.value() == before) << shown.toStdString() << " " << cell.value().get<double>();
  }
}

TEST(GridVariantCellTest, Stepping) {
  struct Case {
    CExtVariant value;
    bool up;
    bool can;
    CExtVariant after;
  };
  // An unsigned byte stops at 0 and 255 instead of wrapping, while signed and floating-point
  // numbers step past zero by one. Stepping a boolean up toggles it, from -1 to 0 and from 0 to 1.
  // The empty last member marks rows that are not stepped.
  const std::vector<Case> cases = {
      {CExtVariant::of(vt::kUi1, std::uint8_t{255}), true, false, {}},
      {CExtVariant::of(vt::kUi1, std::uint8_t{0}), false, false, {}},
      {CExtVariant::of(vt::kI8, std::int64_t{0}), false, true, CExtVariant::of(vt::kI8, std::int64_t{-1})},
      {CExtVariant::fromR8(0.0), false, true, CExtVariant::fromR8(-1.0)},
      {CExtVariant::of(vt::kBool, std::int16_t{-1}), true, true, CExtVariant::of(vt::kBool, std::int16_t{0})},
      {CExtVariant::of(vt::kBool, std::int16_t{0}), true, true, CExtVariant::of(vt::kBool, std::int16_t{1})},
      {CExtVariant::fromText("x"), true, false, {}},
  };
  for (const Case& c : cases) {
    CExtGridCellVariant cell;
    cell.setValue(c.value);
    EXPECT_EQ(c.up ? cell.CanStepUp() : cell.CanStepDown(), c.can) << c.value.type;
    // Stepping is tried just where it is allowed, so the expected result of the other rows is not
    // read.
    if (!c.can) continue;
    EXPECT_TRUE(c.up ? cell.StepUp() : cell.StepDown());
    EXPECT_TRUE(cell.value() == c.after) << c.value.type;
  }
  CExtGridCellVariant decimal;
  decimal.value().type = vt::kDecimal;
  decimal.value().decimal = VariantDecimal{2, false, 0, 50};  // 0.50
  ASSERT_TRUE(decimal.StepDown());
  // 0.50 - 1 = -0.50: the digits stay 50 and the scale 2, and the sign flips.
  EXPECT_EQ(decimal.value().decimal, (VariantDecimal{2, true, 0, 50}));  // -0.50
  CExtGridCellVariant locked;
  locked.AssignLong(5, vt::kI4);
  // The number 5 has room to step up, so the refusal below comes from the lock.
  locked.ModifyStyle(CExtGridCell::kLocked);
  EXPECT_FALSE(locked.CanStepUp());
}

TEST(GridTextCellTest, TextsExtentsAndOrders) {
  CExtGridDataProviderMemory provider;
  CExtGridCellString string;
  string.SetText(QString());
  EXPECT_TRUE(string.IsEmpty());
  CExtGridCellStringDM dm(&provider);
  // Provider text tells empty from null: an empty text has a buffer, a null one has none.
  dm.SetText("");
  EXPECT_NE(dm.GetTextBuffer(), nullptr);
  dm.SetText(QString());
  EXPECT_EQ(dm.GetTextBuffer(), nullptr);
  CExtGridCellStringDM orphan;
  // Without a provider there is nowhere to put even an empty text's buffer.
  EXPECT_THROW(orphan.SetText(""), std::bad_alloc);
  std::unique_ptr<CExtGridCell> header(CExtGridCellHeader::classInfo().create(nullptr));
  // The starting values differ from the expected ones, so a GetExtent() that left its argument
  // untouched would fail.
  int current = 0, minimum = -1, maximum = 0;
  header->GetExtent(current);
  header->GetExtent(minimum, -1);
  header->GetExtent(maximum, 1);
  EXPECT_GT(current, 1);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 0x7FFF);
  EXPECT_TRUE(header->GetStyle() & CExtGridCell::kEndEllipsis);
  EXPECT_EQ(header->GetStyle() & CExtGridCell::kDefaultBit, CExtGridCell::kDefaultBit);

  // String cells follow the locale, provider-text cells the code units.
  LocaleScope english("en_US");
  const QStringList texts = {"b", "A", "a"};
  auto sorted = [&](auto make) {
    std::vector<std::unique_ptr<CExtGridCell>> cells;
    for (const QString& t : texts) cells.push_back(make(t));
    // Compare() answers a sign, and std::sort needs a strict "less", hence the test for below
    // zero.
    std::sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) { return x->Compare(*y, 0, 0) < 0; });
    QStringList out;
    for (const auto& c : cells) {
      QString t;
      c->GetText(t);
      out << t;
    }
    return out;
  };
  QStringList byLocale = texts;
  // The expected order is computed, not written out, since the collation rules come from the
  // platform.
  QCollator collator{QLocale()};
  std::sort(byLocale.begin(), byLocale.end(),
            [&](const QString& x, const QString& y) { return collator.compare(x, y) < 0; });
  EXPECT_EQ(sorted([](const QString& t) {
              auto c = std::make_unique<CExtGridCellString>();
              c->SetText(t);
              return c;
            }),
            byLocale);
  // By code units "A" (65) comes before "a" (97) and "b" (98).
  EXPECT_EQ(sorted([&](const QString& t) {
              auto c = std::make_unique<CExtGridCellStringDM>(&provider);
              c->SetText(t);
              return c;
            }),
            (QStringList{"A", "a", "b"}));
}

TEST(GridAllocatorTest, PoolsSinglesAndForeignPointers) {
  auto pool = CExtAlloc::CreateAllocator(256, false, true);
  std::vector<void*> items;
  // With 256 items to a block, 300 pieces need a second block.
  for (int i = 0; i < 300; ++i) items.push_back(pool->Alloc(8));
  EXPECT_EQ(pool->BlockCount(8), 2);
  EXPECT_EQ(pool->GetSize(items[0]), 8);
  EXPECT_EQ(static_cast<unsigned char*>(items[5])[3], 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items[1]) % alignof(std::max_align_t), 0u);
  // An address on the stack stands for memory the pool did not hand out; freeing it must change
  // nothing.
  int local = 0;
  pool->Free(&local);
  EXPECT_EQ(pool->DidAlloc(&local), 0);
  // An address inside an item, not its start, frees nothing.
  pool->Free(static_cast<char*>(items[0]) + 1);
  EXPECT_EQ(pool->GetSize(items[0]), 8);
  // A size whose block would not fit answers no memory.
  EXPECT_EQ(pool->Alloc(SIZE_MAX - 4), nullptr);
  EXPECT_EQ(pool->BlockCount(SIZE_MAX - 4), 0);
  EXPECT_EQ(pool->GetSize(static_cast<char*>(items[0]) + 1), 0);
  for (void* p : items) pool->Free(p);
  // One emptied block is kept for the next request, so the allocation that follows adds none.
  EXPECT_EQ(pool->BlockCount(8), 1);
  void* again = pool->Alloc(8);
  EXPECT_EQ(pool->BlockCount(8), 1);
  // Unlike the C library's realloc, a null pointer does not turn this into an allocation.
  EXPECT_EQ(pool->Realloc(nullptr, 10), nullptr);
  // A size of 0 answers null but must leave the piece alive, as the next call still grows it.
  EXPECT_EQ(pool->Realloc(again, 0), nullptr);
  void* grown = pool->Realloc(again, 24);
  EXPECT_EQ(pool->GetSize(grown), 24);
  pool->Free(grown);
  // Trimming also gives up the spare block that Free() keeps.
  pool->HeapMinimize();
  EXPECT_EQ(pool->BlockCount(8), 0);

  // A block is capped at 10000 items, however many are asked for.
  EXPECT_EQ(CExtAlloc(20000, 0).itemsPerBlock(), 10000);
  // One bit for each item, rounded up to whole bytes: 9 items need 2.
  EXPECT_EQ(CExtAlloc(9, 0).bitmapBytes(), 2);
  auto single = CExtAlloc::CreateAllocator(1, false, true);
  void* piece = single->Alloc(10);
  EXPECT_EQ(single->GetSize(piece), 10);
  piece = single->Realloc(piece, 100);
  // The last byte lies in the part added by growing from 10 to 100, which has to be zeroed as
  // well.
  EXPECT_EQ(static_cast<unsigned char*>(piece)[99], 0);
  single->Free(&local);
  single->Free(piece);
  // Once given back, the piece counts as unknown, like any foreign address.
  EXPECT_EQ(single->DidAlloc(piece), 0);
}

TEST(GridArchiveStreamTest, DirectionsSeekAndCopy) {
  ArchiveWriter writer;
  CExtArchiveIStream out(&writer);
  char byte = 0;
  // Starts at 7 so that a refused Read() can be seen to set the count to 0.
  std::uint32_t done = 7;
  EXPECT_EQ(out.Read(&byte, 1, &done), hr::kFalse);
  EXPECT_EQ(done, 0u);
  // More than one chunk of 4096, so the copy has to go round twice.
  QByteArray source(5000, 'x');
  ArchiveReader reader(source);
  CExtArchiveIStream in(&reader);
  EXPECT_EQ(in.Write(&byte, 1, &done), hr::kFalse);
  std::uint64_t read = 0, written = 0;
  EXPECT_EQ(in.CopyTo(&out, 5000, &read, &written), hr::kOk);
  EXPECT_EQ(read, 5000u);
  EXPECT_EQ(writer.bytes().size(), 5000);
  StreamStat stat;
  EXPECT_EQ(in.Stat(&stat, 0), hr::kOk);
  // The size is the whole length, even though the copy has already moved the position to the end.
  EXPECT_EQ(stat.size, 5000u);
  std::uint64_t position = 0;
  // The offset is added to the end: 5000 - 4 = 4996.
  EXPECT_EQ(in.Seek(-4, CExtArchiveIStream::kSeekEnd, &position), hr::kOk);
  EXPECT_EQ(position, 4996u);
  // Positions past 2 GiB come back whole.
  ArchiveWriter large;
  CExtArchiveIStream big(&large);
  large.writeAt(0, QByteArray(16, 'y'));
  // The target lies far behind the 16 bytes written, so seeking past the end is allowed, and it
  // does not fit a signed 32-bit number.
  EXPECT_EQ(big.Seek(0x80000001ll, CExtArchiveIStream::kSeekSet, &position), hr::kOk);
  EXPECT_EQ(position, 0x80000001ull);
  EXPECT_EQ(out.LockRegion(0, 1, 0), hr::kInvalidFunction);
}

// The copy moves the bytes in chunks of 4096.
class CountingStream : public CExtArchiveIStream {
 public:
  using CExtArchiveIStream::CExtArchiveIStream;
  std::vector<std::uint32_t> writes;
  // Notes each size and then passes the call on, so the copy runs as it would with a plain stream.
  HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override {
    writes.push_back(count);
    return CExtArchiveIStream::Write(buffer, count, written);
  }
};

TEST(GridArchiveStreamTest, CopyChunks) {
  ArchiveReader reader(QByteArray(6000, 'z'));
  CExtArchiveIStream in(&reader);
  ArchiveWriter writer;
  CountingStream out(&writer);
  // The source holds 6000 bytes but 5000 are asked for, so the second chunk is cut to 5000 - 4096
  // = 904. Both counters may be null.
  EXPECT_EQ(in.CopyTo(&out, 5000, nullptr, nullptr), hr::kOk);
  EXPECT_EQ(out.writes, (std::vector<std::uint32_t>{4096, 904}));
}

TEST(GridProviderTest, MovesRangesDefaultsAndIcons) {
  CExtGridDataProviderMemory provider;
  ASSERT_TRUE(provider.InsertRows(0, 3));
  ASSERT_TRUE(provider.InsertColumns(0, 6));
  // Reads row 0 from left to right into one string, which makes the order of the columns visible.
  auto order = [&] {
    QString out;
    for (unsigned c = 0; c < 6; ++c) {
      QString t;
      provider.GetCell(c, 0)->GetText(t);
      out += t;
    }
    return out;
  };
  // Passing a class makes GetCell() create the missing cell; without one it answers just what
  // exists.
  for (unsigned c = 0; c < 6; ++c)
    provider.GetCell(c, 0, &CExtGridCellStringDM::classInfo())->SetText(QString::number(c));
  struct Move {
    unsigned from, to;
    const char* result;
  };
  // The target is the place to insert before, counted while the moved column is still there.
  // Moving 2 to 5 puts it before the old column 5, giving 013425; moving 2 to 3 puts it back where
  // it was.
  for (const Move& m : {Move{2, 5, "013425"}, Move{4, 1, "041235"}, Move{2, 3, "012345"}}) {
    // Each move starts from an untouched table, so the results do not build on one another.
    CExtGridDataProviderMemory fresh;
    fresh.InsertRows(0, 1);
    fresh.InsertColumns(0, 6);
    for (unsigned c = 0; c < 6; ++c)
      fresh.GetCell(c, 0, &CExtGridCellStringDM::classInfo())->SetText(QString::number(c));
    ASSERT_TRUE(fresh.MoveEntry(true, m.from, m.to, nullptr));
    QString out;
    for (unsigned c = 0; c < 6; ++c) {
      QString t;
      fresh.GetCell(c, 0)->GetText(t);
      out += t;
    }
    EXPECT_EQ(out, m.result);
  }
  EXPECT_EQ(order(), "012345");
  // Five cells in a 3 x 3 range.
  provider.GetCell(1, 1, &CExtGridCellString::classInfo());
  provider.GetCell(2, 2, &CExtGridCellString::classInfo());
  unsigned count = 0;
  // The range holds three cells in row 0 and the two just made on the diagonal. With no source
  // cell they are removed, and the count covers those that existed, not all nine places.
  ASSERT_TRUE(provider.SetCellRange(0, 0, 3, 3, nullptr, false, nullptr, false, false, &count));
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(provider.GetCell(0, 0), nullptr);
  // Creating without a class or a default makes nothing; a default is a private copy.
  EXPECT_EQ(provider.GetCell(4, 1, nullptr, true), nullptr);
  CExtGridCellString model;
  model.SetText("model");
  ASSERT_TRUE(provider.SetColumnDefaultCell(4, &model));
  model.SetText("changed");
  QString text;
  provider.GetCell(4, 1, nullptr, true)->GetText(text);
  EXPECT_EQ(text, "model");
  // The table has three rows, so there is no row 9 to take a default.
  EXPECT_FALSE(provider.SetRowDefaultCell(9, nullptr));
  CExtGridCellString source;
  source.SetText("filled");
  ASSERT_TRUE(provider.SetCellRange(3, 0, 2, 3, &source, false, nullptr, true, true, &count));
  // Two columns by three rows. Cells that were missing are created and counted as well, such as
  // the one read next.
  EXPECT_EQ(count, 6u);
  provider.GetCell(3, 2)->GetText(text);
  EXPECT_EQ(text, "filled");
  // Icons.
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  CExtCmdIcon icon(image);
  // A position of -1 appends, and so does 7, which lies past the end of the list; the answer is
  // the index the icon really got.
  EXPECT_EQ(provider.InsertIcon(&icon, -1, true), 0);
  EXPECT_EQ(provider.InsertIcon(&icon, 7, true), 1);
  EXPECT_EQ(provider.InsertIcon(nullptr, 0, true), -1);
  // A count of -1 takes out everything from the first position on.
  EXPECT_EQ(provider.RemoveIcons(0, -1), 2);
  // Removing every column frees the table; inserting rows without columns only counts them.
  ASSERT_TRUE(provider.RemoveColumns(0, 6));
  ASSERT_TRUE(provider.InsertRows(0, 2));
  // The 3 rows outlive the columns and 2 more are counted: 3 + 2 = 5. The column added next makes
  // the last of them, row 4, usable.
  EXPECT_EQ(provider.GetRowCount(), 5u);
  ASSERT_TRUE(provider.InsertColumns(0, 1));
  EXPECT_NE(provider.GetCell(0, 4, &CExtGridCellString::classInfo()), nullptr);
}

// An allocator that refuses memory once told to, as a full heap would.
class RefusingAlloc : public CExtAlloc {
 public:
  using CExtAlloc::CExtAlloc;
  // Off at first, so that a test can build its table before memory runs out.
  bool refuse = false;

 protected:
  void* RawAlloc(std::size_t size) override { return refuse ? nullptr : CExtAlloc::RawAlloc(size); }
};

TEST(GridProviderTest, ColumnArraysLiveInTheArrayAllocator) {
  // A pooled array allocator keeps an emptied block until it is trimmed.
  auto pool = CExtAlloc::CreateAllocator(4, false, true);
  {
    CExtGridDataProviderMemory provider(nullptr, nullptr, pool, 32);
    ASSERT_TRUE(provider.InsertColumns(0, 3));
    // What the column table alone takes; the later figures are measured against it.
    const std::size_t table = pool->HeldBytes();
    EXPECT_GT(table, 0u);
    ASSERT_TRUE(provider.InsertRows(0, 1000));
    // A column gets its array with its first cell, so one cell in each of the three is enough to
    // fill the pool.
    for (unsigned c = 0; c < 3; ++c) ASSERT_NE(provider.GetCell(c, 999, &CExtGridCellString::classInfo()), nullptr);
    EXPECT_GE(pool->HeldBytes(), table + 3 * 1000 * sizeof(CellHandle));
    ASSERT_TRUE(provider.RemoveRows(0, 1000));
    EXPECT_GT(pool->HeldBytes(), table);
    provider.MinimizeMemory();
    EXPECT_EQ(pool->HeldBytes(), table);
  }
  // The provider is gone after the block, but the pool still keeps the emptied room until this
  // call.
  pool->HeapMinimize();
  EXPECT_EQ(pool->HeldBytes(), 0u);

  // The grid's own plain array allocator gives the room back as rows go.
  CExtGridDataProviderMemory provider;
  CExtAlloc& arrays = *provider.arrayAllocator();
  ASSERT_TRUE(provider.InsertColumns(0, 2));
  ASSERT_TRUE(provider.InsertRows(0, 1000));
  provider.GetCell(1, 0, &CExtGridCellString::classInfo());
  const std::size_t full = arrays.HeldBytes();
  ASSERT_TRUE(provider.RemoveRows(100, 800));
  // Of the 800 rows removed, the room of at least 700 must come back; the rest may stay as slack
  // for growth.
  EXPECT_LT(arrays.HeldBytes(), full - 700 * sizeof(CellHandle));
  EXPECT_NE(provider.GetCell(1, 0), nullptr);

  // Out of memory answers false or null and changes nothing.
  auto refusing = std::make_shared<RefusingAlloc>(1, CExtAlloc::kZeroFill);
  CExtGridDataProviderMemory starved(nullptr, nullptr, refusing, 32);
  ASSERT_TRUE(starved.InsertColumns(0, 2));
  ASSERT_TRUE(starved.InsertRows(0, 10));
  // Column 0 gets its array before the refusal and column 1 stays without one, so both growing an
  // array and creating one are tried below.
  ASSERT_NE(starved.GetCell(0, 9, &CExtGridCellString::classInfo()), nullptr);
  refusing->refuse = true;
  // The array of column 0 would have to grow for this, and the row count must not move ahead of
  // it.
  EXPECT_FALSE(starved.InsertRows(5, 100));
  EXPECT_EQ(starved.GetRowCount(), 10u);
  EXPECT_NE(starved.GetCell(0, 9), nullptr);
  EXPECT_EQ(starved.GetCell(1, 0, &CExtGridCellString::classInfo()), nullptr);
  EXPECT_FALSE(starved.HasColumnArray(1));
  EXPECT_FALSE(starved.InsertColumns(0, 50));
  EXPECT_EQ(starved.GetColumnCount(), 2u);
}

TEST(GridSortTest, OrdersAndSorting) {
  CExtGridDataSortOrder order;
  order.append(2, true);
  order.append(2, true);
  // The same column twice in the same direction is not valid; with opposite directions, as set
  // next, the order is accepted.
  EXPECT_FALSE(order.IsValid());
  order.item(1).ascending = false;
  EXPECT_TRUE(order.IsValid());
  CExtGridDataSortOrder merged;
  merged.append(1, true);
  CExtGridDataSortOrder other;
  other.append(1, true);
  other.append(4, false);
  // Column 1 is in both orders, so merging flips its direction instead of adding it again, while
  // column 4 is appended.
  merged.Merge(other, true);
  ASSERT_EQ(merged.count(), 2);
  EXPECT_FALSE(merged.item(0).ascending);
  EXPECT_EQ(merged.item(1).index, 4);
  // Removing one column at index 1 drops the entry for it and moves 4 down to 3.
  merged.AdjustForInsertRemove(1, 1, false);
  ASSERT_EQ(merged.count(), 1);
  EXPECT_EQ(merged.item(0).index, 3);

  // One reserved row, then b, a, c.
  CExtGridDataProviderMemory provider;
  provider.InsertColumns(0, 1);
  provider.InsertRows(0, 4);
  // Sorting leaves the reserved row in place. "head" would otherwise come last, after "c".
  provider.SetReservedCounts(0, 1);
  const char* texts[] = {"head", "b", "a", "c"};
  for (unsigned r = 0; r < 4; ++r) provider.GetCell(0, r, &CExtGridCellStringDM::classInfo())->SetText(texts[r]);
  CExtGridDataSortOrder byColumn;
  byColumn.append(0, true);
  ASSERT_TRUE(provider.SetSortOrder(byColumn, false, nullptr));
  QString column;
  for (unsigned r = 0; r < 4; ++r) {
    QString t;
    provider.GetCell(0, r)->GetText(t);
    column += t + " ";
  }
  EXPECT_EQ(column, "head a b c ");
  CExtGridDataSortOrder bad;
  // The table has one column, so an order by column 5 is refused.
  bad.append(5, true);
  EXPECT_FALSE(provider.SetSortOrder(bad, false, nullptr));
  // A large sort stays quick and correct.
  CExtGridDataProviderMemory big;
  big.InsertColumns(0, 1);
  big.InsertRows(0, 20000);
  // 7919 and 20000 share no factor, so each number below 20000 appears once, in mixed order.
  // Padding to five digits makes the text order equal to the number order.
  for (unsigned r = 0; r < 20000; ++r)
    big.GetCell(0, r, &CExtGridCellStringDM::classInfo())
        ->SetText(QString::number((r * 7919u) % 20000u).rightJustified(5, '0'));
  ASSERT_TRUE(big.SetSortOrder(byColumn, false, nullptr));
  for (unsigned r = 1; r < 20000; ++r) ASSERT_LE(big.CompareCells(big.GetCell(0, r - 1), big.GetCell(0, r)), 0);
}

TEST(GridChoiceCellTest, ComboBoolAndColourValues) {
  CExtGridCellComboBox combo;
  combo.InsertString("Red");
  combo.InsertString("Green");
  combo.InsertString("Blue");
  combo.SetCurSel(1, true);
  EXPECT_EQ(combo.InsertString("First", 0, -1, -1, -1, 0, 0), 0);
  // The new item goes in at the front, so the selection moves from 1 to 2 and stays on "Green".
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_FALSE(combo.SetCurSel(9));
  EXPECT_EQ(combo.GetCurSel(), 2);
  combo.SetCurSel(-1, true);
  QString text;
  combo.GetText(text);
  EXPECT_TRUE(text.isEmpty());
  // The whole text has to match, but upper and lower case count as the same.
  EXPECT_EQ(combo.FindStringExact("blue"), 3);
  EXPECT_EQ(combo.FindItem(combo.GetItem(2)), 2);
  const CExtGridCellComboBox::ITEM_INFO foreign;
  EXPECT_EQ(combo.FindItem(&foreign), -1);

  CExtGridCellBool a, b;
  a.SetValue(true);
  b.SetValueText(false, "zzz");
  // False comes before true by value; by their texts, "zzz" against "True", the order would be the
  // other way round.
  EXPECT_EQ(b.Compare(a, 0, 0), -1);
  EXPECT_EQ(a.ParseText("true"), hr::kOk);
  EXPECT_LT(a.ParseText("yes"), 0);
  a.GetText(text);
  // The refused "yes" has left the value as it was.
  EXPECT_EQ(text, "True");

  CExtGridCellColor blue(nullptr, qRgb(0, 0, 1)), yellow(nullptr, qRgb(255, 255, 0));
  // The colours compare as numbers with blue in the high byte: 0x010000 is just above 0x00FFFF.
  EXPECT_EQ(blue.Compare(yellow, 0, 0), 1);
  EXPECT_EQ(yellow.Compare(blue, 0, 0), -1);
  for (int i = 0; i < 2; ++i) {
    const QColor c = CExtGridCellColor::RandomColor();
    for (int channel : {c.red(), c.green(), c.blue()}) {
      EXPECT_GE(channel, 32);
      EXPECT_LE(channel, 243);
    }
  }
  CExtGridCellColor system;
  system.SetSystemColor(5);
  EXPECT_EQ(system.GetColor(nullptr), systemColor(5));
  CExtGridCellColor back;
  ArchiveReader reader(stored(system));
  ASSERT_TRUE(back.Load(reader));
  // The stored form keeps the index and not the colour it stood for, so the loaded cell still
  // refers to the system colour.
  EXPECT_TRUE(back.IsSystemColor());
  EXPECT_EQ(back.systemColorIndex(), 5);
}

TEST(GridCellBaseTest, DefaultsStylesAndClones) {
  CExtGridDataProviderMemory provider;
  std::unique_ptr<CExtGridCell> cell(CExtGridCell::classInfo().create(nullptr));
  EXPECT_EQ(cell->GetStyle(), 0x40000000u);
  EXPECT_EQ(cell->GetIconIndex(), -1);
  // ModifyStyle() answers the style from before the change.
  EXPECT_EQ(cell->ModifyStyle(0x2000000), 0x40000000u);
  // When the same bit is both added and removed, adding wins.
  cell->ModifyStyle(0x10, 0x10);
  EXPECT_TRUE(cell->GetStyle() & 0x10);
  CExtGridCellStringDM x(&provider), y(&provider);
  x.SetText("abc");
  y.SetText("abd");
  EXPECT_EQ(x.Compare(y, 0, 0), -1);
  y.SetText("ab");
  // A text that is the beginning of another sorts before it.
  EXPECT_EQ(y.Compare(x, 0, 0), -1);
  y.SetText("abc");
  y.ModifyStyle(0x10000);
  // The texts are equal now, so the one style bit inside the mask decides.
  EXPECT_EQ(x.Compare(y, 0xB0000, 0), -1);
  y.ModifyStyleEx(1);
  EXPECT_EQ(x.CompareStyles(y, 0, 0xFF), 0);
  CExtGridCellString owned(&provider);
  owned.SetText("owned");
  // Cloned without a provider, the copy must hold its text on its own and has no icon list to ask.
  std::unique_ptr<CExtGridCell> copy(owned.Clone(nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDataProvider(), nullptr);
  EXPECT_EQ(copy->GetIcon(), nullptr);
  EXPECT_EQ(copy->GetIconSize(), QSize(0, 0));
}

// The direct path of single-line cell text must give the pixels of a laid-out text, whichever the placement.
TEST(GridCellPaintTest, SingleLineTextMatchesLaidOutText) {
  struct Case {
    const char* text;
    QRect rect;
  };
  // Beside ordinary texts there are a tight box, one too narrow, one lower than the line, outer
  // spaces, and accented and Korean letters that may need a second font.
  const Case cases[] = {{"Row 12345 col 3", QRect(3, 2, 150, 20)},
                        {"2.5", QRect(1, 1, 61, 17)},
                        {"a", QRect(0, 0, 9, 15)},
                        {"Wide text that is clipped", QRect(2, 2, 40, 18)},
                        {" padded ", QRect(4, 3, 120, 22)},
                        {"\u00e9t\u00e9 \uc548\ub155", QRect(2, 2, 120, 24)},
                        {"Tall", QRect(2, 2, 80, 6)}};
  const unsigned formats[] = {dt::kLeft | dt::kVCenter,
                              dt::kRight | dt::kVCenter,
                              dt::kCenter | dt::kVCenter,
                              dt::kCenter | dt::kBottom,
                              dt::kRight,
                              dt::kLeft | dt::kVCenter | dt::kEndEllipsis};
  QFont fonts[2] = {QFont(), QFont()};
  // The factor gives an uneven point size, where rounding in the text position would differ first.
  fonts[1].setPointSizeF(fonts[1].pointSizeF() * 1.37);
  fonts[1].setBold(true);
  for (const QFont& font : fonts) {
    for (const Case& c : cases) {
      for (const unsigned format : formats) {
        const QString text = QString::fromUtf8(c.text);
        // Each rectangle lies well inside 170 by 30, so text is cut off by its own box and not by
        // the edge of the image.
        QImage direct(170, 30, QImage::Format_ARGB32), laidOut(170, 30, QImage::Format_ARGB32);
        direct.fill(Qt::white);
        laidOut.fill(Qt::white);
        {
          // The inner blocks end each painter before its image is compared.
          QPainter dc(&direct);
          dc.setFont(font);
          dt::drawSingleLine(dc, c.rect, format, text);
        }
        {
          QPainter dc(&laidOut);
          dc.setFont(font);
          // Measured for the image it draws on, so the widths match what the painter uses.
          const QFontMetrics metrics(font, &laidOut);
          // A text that fits is drawn unchanged; it is shortened just when it is wider than the
          // box.
          const QString shown = (format & dt::kEndEllipsis) && metrics.horizontalAdvance(text) > c.rect.width()
                                    ? metrics.elidedText(text, Qt::ElideRight, c.rect.width())
                                    : text;
          dc.drawText(c.rect, static_cast<int>(dt::alignment(format)) | Qt::TextSingleLine, shown);
        }
        EXPECT_TRUE(direct == laidOut) << c.text << " format " << format << " size " << font.pointSizeF();
      }
    }
  }
}

}  // namespace
}  // namespace velto::toolkit::testing
