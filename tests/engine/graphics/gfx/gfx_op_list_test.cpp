// Recorded operator lists: replay gives what interpretation gives, on any number of threads, and the cache keeps,
// evicts and refuses lists as it should.

#include "engine/graphics/oplist/gfx_op_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "call_log_device.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/optcontent/optional_content_group.h"
#include "engine/graphics/oplist/gfx_op_list_cache.h"
#include "gfx_fixture.h"

namespace {

using gfxtest::CallLogDevice;
using gfxtest::GfxDoc;

// The page object's reference, which is also the key its list is cached under. LayerDoc below
// numbers its page 3 as well, so the same key serves there.
constexpr Ref kPage{3, 0};

// The recording level picks the path: -1 interprets the content, 1 records a list and keeps it in
// the cache, and 0 replays a kept list or, when there is none, draws without adding one. The
// drawing polls abort, and a true answer cancels it.
void draw(GfxDoc& doc, OutputDev& out, int recordingLevel, const std::function<bool()>& abort = nullptr) {
  doc.page().display(&out, 0, false, true, 1, recordingLevel, abort, 72, 72);
}

// The cache hangs off the document's cross-reference table, so all drawings of one document share
// it and two GfxDocs have separate ones.
GfxOpListCache& lists(GfxDoc& doc) { return GfxDocCaches::of(doc.doc().getXRef())->opLists; }

// Every one of the 73 operators, with the resources they name.
const char* const kAllOperatorsResources =
    "/Font << /F1 10 0 R >> /ExtGState << /GS << /LW 3 /CA 0.5 /D [[1 1] 0] >> >> "
    "/ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <ff000000ff00>] >> /Pattern << /P 11 0 R >> "
    "/XObject << /Im 12 0 R /Fm 13 0 R >> /Shading << /Sh 14 0 R >> /Properties << /L1 15 0 R >>";
// The operators depend on each other's order: a pattern space is set before the scn that names a
// pattern, and foo stands between BX and EX, where unknown operators are allowed. The inline image
// is 2 x 2 at 8 bits of gray, so its data is exactly the 4 bytes abcd.
const char* const kAllOperatorsContent =
    "q 1 0 0 1 5 5 cm 2 w 1 J 1 j 4 M [2 1] 0 d 0.5 i /GS gs /Perceptual ri\n"
    "0.5 g 0.25 G 1 0 0 rg 0 1 0 RG 0 0 0 1 k 1 0 0 0 K\n"
    "/DeviceRGB cs 0 0 1 sc /DeviceGray CS 0.3 SC /CS0 cs 1 scn /Pattern CS /P SCN\n"
    "10 10 m 20 10 l 20 20 30 20 30 30 c 40 40 50 50 v 60 60 70 70 y h S\n"
    "0 0 m 5 5 l s /Pattern cs /P scn 0 0 5 5 re f 0 0 1 rg 0 0 5 5 re F 0 0 5 5 re f* 0 0 5 5 re B 0 0 5 5 re B*\n"
    "0 0 m 5 0 l 5 5 l b 0 0 m 5 0 l 5 5 l b* 0 0 5 5 re W n 1 1 3 3 re W* n\n"
    "BT /F1 12 Tf 2 Tc 3 Tw 110 Tz 14 TL 0 Tr 1 Ts 100 700 Td 0 -14 TD 1 0 0 1 50 600 Tm T* (A) Tj (B) '\n"
    "1 2 (AB) \" [(A) -100 (B)] TJ ET\n"
    "/Im Do /Fm Do BI /W 2 /H 2 /BPC 8 /CS /G ID abcd EI\n"
    "/OC /L1 BDC 0 0 1 1 re f EMC /Span << /ActualText (x) >> BDC EMC /P BMC EMC /M MP /M << >> DP\n"
    "BX foo EX /Sh sh 1000 0 d0 1000 0 0 0 1000 1000 d1 ID EI Q\n";

// The order fixes the object numbers that the resources refer to, counting from 10: font 10,
// pattern 11, image 12, form 13, shading 14, layer 15. An entry put in the middle would shift the
// references after it. In a stream entry the bar separates the dictionary from the data.
std::vector<std::string> allOperatorsObjects() {
  return {gfxtest::kSimpleFont,
          "stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>|"
          "0 0 2 2 re f",
          "stream:/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray|a",
          "stream:/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << >>|1 0 0 rg 0 0 9 9 re f",
          "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 40 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
          "<< /Type /OCG /Name (L1) >>"};
}

// The interpreted log is the reference; the recording run and then each replaying thread must
// reproduce it call for call.
TEST(GfxOpListThreads, AllOperatorsGiveTheSameCallsInterpretedRecordedAndReplayedByFourThreads) {
  GfxDoc doc(kAllOperatorsResources, kAllOperatorsContent, allOperatorsObjects());
  // One lock for the document that the four threads share. It is recursive, so a thread already
  // holding it can take it again in a nested call.
  std::recursive_mutex documentLock;
  doc.doc().setLock(&documentLock);

  CallLogDevice direct;
  draw(doc, direct, -1);
  // Replays send everything but the dump that only interpretation ends with.
  std::erase(direct.log, "dump");
  // Equal logs would prove little if they were equally empty. These checks make sure the inline
  // image, the shading and the letter A (code 65) reached the device before anything is compared
  // with this log.
  ASSERT_GT(direct.count("image 2x2"), 0);
  ASSERT_GT(direct.count("shading"), 0);
  ASSERT_GT(direct.count("char 65"), 0);

  CallLogDevice recorded;
  draw(doc, recorded, 1);
  EXPECT_EQ(recorded.log, direct.log);
  // Without a kept list the level 0 drawings below would interpret the content, and the threads
  // would no longer test replay.
  ASSERT_TRUE(lists(doc).lookup(kPage));

  constexpr int kThreads = 4;
  // Sized before the first thread starts and not resized afterwards, so the reference each thread
  // holds to its element stays valid. Each thread writes to its own log, which therefore needs no
  // lock.
  std::vector<CallLogDevice> devices(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&doc, &device = devices[static_cast<std::size_t>(i)]] {
      // The log is cleared at each round, so what is compared at the end is the third replay.
      for (int round = 0; round < 3; ++round) {
        device.log.clear();
        draw(doc, device, 0);
      }
    });
  }
  // Joining comes before the logs are read; until then the threads may still be writing them.
  for (auto& thread : threads) thread.join();
  for (const CallLogDevice& device : devices) EXPECT_EQ(device.log, direct.log);
}

TEST(GfxOpList, ACancelledRecordingIsNotKeptAndTheNextDrawingRecords) {
  GfxDoc doc("", "0 0 1 1 re f 0 0 2 2 re f 0 0 3 3 re f");
  CallLogDevice cancelled;
  // Abort answers true from the first poll, so no fill gets through. Keeping such a list would
  // make later drawings replay a page that is cut short.
  draw(doc, cancelled, 1, [] { return true; });
  EXPECT_EQ(cancelled.count("fill "), 0);
  EXPECT_EQ(lists(doc).size(), 0);

  CallLogDevice next;
  draw(doc, next, 1);
  EXPECT_EQ(next.count("fill "), 3);
  EXPECT_EQ(lists(doc).size(), 1);

  // Level 0 uses what is kept, and records nothing new.
  GfxDoc other("", "0 0 1 1 re f");
  CallLogDevice levelZero;
  draw(other, levelZero, 0);
  EXPECT_EQ(levelZero.count("fill "), 1);
  EXPECT_EQ(lists(other).size(), 0);
}

TEST(GfxOpList, AListEvictedWhileItIsReplayedFinishes) {
  GfxDoc doc("", "0 0 1 1 re f 0 0 2 2 re f 0 0 3 3 re f");
  CallLogDevice first;
  draw(doc, first, 1);
  // A weak pointer watches the list without owning it. A shared one would keep it alive and the
  // expiry check at the end could not succeed.
  std::weak_ptr<GfxOpRecorder> weak = lists(doc).lookup(kPage);
  // The first poll after an operation pushes the list out: a budget of 1 byte keeps only the newest list.
  bool evicted = false;
  CallLogDevice during;
  // This drawing finds the kept list and replays it, so the callback changes the cache in the
  // middle of that replay.
  draw(doc, during, 0, [&] {
    if (!evicted) {
      lists(doc).setLimits(0, 1);
      lists(doc).add(std::make_shared<GfxOpList>(Ref{99, 0}));
      evicted = true;
    }
    // False lets the drawing go on, so all three fills must still arrive although the cache has
    // dropped the list.
    return false;
  });
  EXPECT_FALSE(lists(doc).lookup(kPage));
  EXPECT_EQ(during.count("fill "), 3);
  EXPECT_TRUE(weak.expired());  // released by its last replayer
}

TEST(GfxOpList, CostsFollowTheBudgetRuleAndTheNewestListAlwaysStays) {
  GfxOpListCache cache;
  auto small = std::make_shared<GfxOpList>(Ref{1, 0});
  small->recordSave();
  small->recordRestore();
  small->recordSetLineWidth(2);
  small->recordShowText(GString("abc"));
  // Save and restore cost 4 each, the line width 16, and the text its 3 bytes plus 16: 43 in all.
  EXPECT_EQ(small->getTotal(), 4 + 4 + 16 + (3 + 16));
  cache.add(small);
  // The cache charges 12 more for each list it holds, here 43 + 12 = 55.
  EXPECT_EQ(cache.bytes(), small->getTotal() + 12);

  auto path = std::make_shared<GfxPath>();
  path->moveTo(0, 0);
  path->lineTo(1, 1);
  auto big = std::make_shared<GfxOpList>(Ref{2, 0});
  big->recordFill(path, false, 0);  // a small path counts as 8 points
  big->recordInlineImage(nullptr, std::vector<std::uint8_t>(100));
  // The path has two points but is charged for 8, so the sum is 136 + 72 + 100 + 68 = 376, where
  // 100 is the size of the image data.
  EXPECT_EQ(big->getTotal(), 17 * 8 + 72 + 100 + 68);

  cache.setLimits(0, 1);
  // At 376 + 12 = 388 bytes this list alone is far over the budget of 1. It stays because it is
  // the newest, and the older one goes.
  cache.add(big);
  EXPECT_EQ(cache.size(), 1);
  EXPECT_TRUE(cache.lookup(Ref{2, 0}));
  EXPECT_FALSE(cache.lookup(Ref{1, 0}));

  // Now the count is limited to two lists. A byte limit of 0 sets no budget, as both lists stay.
  cache.setLimits(2, 0);
  cache.add(small);
  cache.lookup(Ref{2, 0});  // now the most recent
  // A third list exceeds the limit of two, so the least recently used one leaves. The lookup just
  // before makes that list 1; without it, list 2 would be the oldest.
  cache.add(std::make_shared<GfxOpList>(Ref{3, 0}));
  EXPECT_EQ(cache.size(), 2);
  EXPECT_FALSE(cache.lookup(Ref{1, 0}));
  cache.remove(Ref{3, 0});
  EXPECT_EQ(cache.size(), 1);
  // The total is back to 376 + 12 = 388, so eviction and removal both gave back what their lists
  // had cost.
  EXPECT_EQ(cache.bytes(), big->getTotal() + 12);
}

// A document whose page shows a square in layer 20, off by default, and one outside any layer.
class LayerDoc {
 public:
  LayerDoc() {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [20 0 R] /D << /OFF [20 0 R] >> >> >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Properties << /L 20 0 R >> "
               "/XObject << /Im 21 0 R >> /Shading << /Sh 22 0 R >> >> /Contents 4 0 R >>");
    // The layer section encloses a square, an image and a shading, one for each kind of painting
    // that hiding must suppress. The last square lies after EMC and shows either way.
    pdf.stream(4, "", "/OC /L BDC 0 0 10 10 re f /Im Do /Sh sh EMC 0 0 1 1 re f");
    pdf.object(20, "<< /Type /OCG /Name (L) >>");
    pdf.stream(21, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
               "a");
    pdf.object(22,
               "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 10 0] "
               "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
    pdf.xrefTable(1);
    // The bytes are copied out because the builder is a local that ends with this constructor,
    // while the document goes on reading them.
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(pdf.bytes().begin(), pdf.bytes().end());
    doc_ = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(bytes_, 0, static_cast<std::int64_t>(bytes_->size()), Object::null()));
  }
  PDFDoc& doc() { return *doc_; }
  Page& page() { return *doc_->getCatalog()->getPage(1); }

 private:
  // Declared before the document, so it is destroyed after it.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::unique_ptr<PDFDoc> doc_;
};

TEST(GfxOpList, AHiddenLayerDrawsNothingAndShowsAfterASwitchWithoutRecordingAgain) {
  LayerDoc doc;
  // Both drawings ask for level 1, so the second would record again if it did not find the first
  // one's list.
  auto drawPage = [&](CallLogDevice& dev) { doc.page().display(&dev, 0, false, true, 1, 1, nullptr, 72, 72); };
  CallLogDevice hidden;
  hidden.countChars = true;  // even a device that counts characters gets no image from a hidden layer
  drawPage(hidden);
  // The one fill is the 1 x 1 square outside the layer: four corners and the closing point make 5
  // points, in black.
  EXPECT_EQ(hidden.lines("fill "), std::vector<std::string>{"fill 5: 0,0 1,0 1,1 0,1 0,0 0,0,0"});
  EXPECT_EQ(hidden.count("image"), 0);
  EXPECT_EQ(hidden.count("shading"), 0);
  GfxOpListCache& cache = GfxDocCaches::of(doc.doc().getXRef())->opLists;
  const std::shared_ptr<GfxOpRecorder> recorded = cache.lookup(kPage);
  ASSERT_TRUE(recorded);

  // The switch is made on the document's layer, not on the list. The list was recorded while the
  // layer was hidden, yet it must hold the layer's operations for them to appear now.
  doc.doc().getOptionalContent()->findOCG(Ref{20, 0})->setState(true);
  CallLogDevice shown;
  ErrorRecorder errors;
  drawPage(shown);
  EXPECT_TRUE(errors.empty());
  // The two squares account for 2 fills, so more than 2 means that the shading painted too.
  EXPECT_GT(shown.count("fill "), 2);  // the squares and the shading's bands
  EXPECT_EQ(shown.count("image"), 1);
  EXPECT_EQ(shown.count("shading"), 1);
  // The same pointer as before, not just an equal list, shows that nothing was recorded again.
  EXPECT_EQ(cache.lookup(kPage), recorded);
}

}  // namespace
