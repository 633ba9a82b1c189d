#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/optcontent/ocgs.h"
#include "support/builder_table.h"
#include "support/pdf_builder.h"

namespace {

// Render workers hold, copy and drop membership records and read group states while the GUI thread switches
// layers; neither the counts nor the states take a lock.
TEST(OCGsThreads, WorkersShareRecordsWhileLayersSwitch) {
  PdfBuilder pdf;
  const int g0 = pdf.object("<< /Type /OCG /Name (A) >>");
  const int g1 = pdf.object("<< /Type /OCG /Name (B) >>");
  const std::string groups = std::to_string(g0) + " 0 R " + std::to_string(g1) + " 0 R";
  const int ocmd = pdf.object("<< /Type /OCMD /OCGs [" + groups + "] /P /AllOn >>");
  const int properties = pdf.object("<< /OCGs [" + groups + "] /D << >> >>");
  BuilderTable table(pdf);
  OCGs ocgs(table.fetch(properties), &table);

  std::shared_ptr<const OCMembership> record = ocgs.getMembership(Object::ref(ocmd, 0));
  ASSERT_NE(record, nullptr);
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  std::atomic<long> visible{0};
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&, held = record] {
      while (!stop.load()) {
        std::shared_ptr<const OCMembership> copy = held;
        if (copy->isVisible()) visible.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 2000; ++round) {
    ocgs.getGroups()[round % 2]->setState(round % 3 != 0);
    ocgs.setStateBits(round % 5 == 0 ? GString("\xc0") : ocgs.getStateBits());
  }
  stop.store(true);
  for (std::thread& worker : workers) worker.join();

  ocgs.setAllOn();
  EXPECT_TRUE(record->isVisible());
  EXPECT_EQ(record.use_count(), 2);  // the test's and the kept one
}

}  // namespace
