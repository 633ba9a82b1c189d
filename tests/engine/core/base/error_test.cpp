/*
 * Checks error reporting through a replaceable callback, and the size arithmetic that guards
 * buffer allocation. An ErrorRecorder installs itself as the callback when made and puts the
 * former one back when destroyed, so recorders must be destroyed in reverse order of creation.
 */
#include "engine/core/base/error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/base/checked_size.h"
#include "support/error_recorder.h"

namespace {

TEST(Error, ReachesTheInstalledCallbackFormatted) {
  ErrorRecorder recorder;
  error(errSyntaxError, 1234, "Illegal character <{0:02x}> in hex string", 0x7a);
  error(errInternal, -1, "plain");
  const auto reports = recorder.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].category, errSyntaxError);
  EXPECT_EQ(reports[0].position, 1234);
  EXPECT_EQ(reports[0].message, "Illegal character <7a> in hex string");
  EXPECT_EQ(reports[1].message, "plain");
  EXPECT_EQ(errorCategoryName(errSyntaxWarning), "Syntax Warning");
  EXPECT_EQ(errorCategoryName(errNotAllowed), "Permission Error");
  EXPECT_EQ(errorCategoryName(errUnimplemented), "Unimplemented Feature");
}

TEST(Error, WithoutACallbackNothingHappens) {
  ErrorCallback previous = setErrorCallback({});
  EXPECT_FALSE(hasErrorCallback());
  error(errIO, 0, "dropped {0:d}", 1);
  // Without this, tests that run later in the same process would have no callback.
  setErrorCallback(std::move(previous));
}

TEST(Error, ThreadsReportWhileTheCallbackChanges) {
  ErrorRecorder recorder;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([] {
      for (int i = 0; i < 500; ++i) error(errSyntaxWarning, i, "worker {0:d}", i);
    });
  }
  for (int i = 0; i < 50; ++i) {
    ErrorRecorder nested;  // installs and restores while the workers report
  }
  for (std::thread& w : workers) w.join();
  // The nested recorders take a varying share of the 2000 reports, so no exact count can be
  // expected here.
  EXPECT_FALSE(recorder.empty());
}

TEST(CheckedSize, RejectsNegativeOverflowingAndExcessiveSizes) {
  // A count of zero is a valid size of 0 bytes, whereas an element size of zero is refused below.
  EXPECT_EQ(checkedByteSize(0, 8), 0u);
  EXPECT_EQ(checkedByteSize(1000, 8), 8000u);
  EXPECT_FALSE(checkedByteSize(-1, 8));
  EXPECT_FALSE(checkedByteSize(8, 0));
  EXPECT_FALSE(checkedByteSize(std::int64_t{1} << 28, 16));  // 4 GiB: more than one buffer may take
  EXPECT_FALSE(checkedByteSize(std::int64_t{1} << 62, 8));   // overflows 64 bits
  EXPECT_FALSE(checkedAdd(std::numeric_limits<std::int64_t>::max(), 1));
  // The arguments are offset, length and total: 10 + 90 = 100 just fits, and one more byte does
  // not.
  EXPECT_TRUE(fitsInside(10, 90, 100));
  EXPECT_FALSE(fitsInside(10, 91, 100));
  EXPECT_FALSE(fitsInside(-1, 1, 100));
  std::vector<int> buffer{1};
  EXPECT_FALSE(checkedResize(buffer, std::int64_t{1} << 40));
  // A refused resize leaves the buffer as it was.
  EXPECT_EQ(buffer.size(), 1u);
  EXPECT_TRUE(checkedResize(buffer, 4));
  EXPECT_EQ(buffer.size(), 4u);
}

}  // namespace
