/*
 * Checks how the list of recently used functions is stored: an int32 count followed by one int32
 * class ID per entry. The fixture creates a usage boss, and its Read and Write both go through
 * ReadWrite, which takes its direction from the stream. Bytes builds input and expected data in
 * the same format.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/db/IPMStream.h"
#include "host/object/HostBoss.h"
#include "host/object/HostClassIDs.h"
#include "host/object/InterfacePtr.h"
#include "src/common/ZelcorID.h"
#include "src/functions/ZelcorFunctionUsage.h"

namespace {

std::vector<uint8> Bytes(const std::vector<int32>& values) {
  MemoryStream stream;
  for (int32 value : values) {
    int32 copy = value;
    stream.XferInt32(copy);
  }
  return stream.TakeBytes();
}

class ZelcorFunctionUsageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mBoss.reset(CreateObject(kZelcorFunctionUsageBoss, IID_IPMPERSIST));
    ASSERT_NE(mBoss, nullptr);
    mUsage.reset(static_cast<ZelcorFunctionUsage*>(
        static_cast<IZelcorFunctionUsage*>(mBoss->QueryInterface(IID_IZELCORFUNCTIONUSAGE))));
    ASSERT_NE(mUsage, nullptr);
  }
  void Read(const std::vector<int32>& values, bool expectFailure = false) {
    MemoryStream stream(Bytes(values));
    mUsage->ReadWrite(&stream, kZelcorFunctionUsageImpl);
    EXPECT_EQ(static_cast<bool>(stream.Failed()), expectFailure);
  }
  std::vector<uint8> Write() {
    MemoryStream stream;
    mUsage->ReadWrite(&stream, kZelcorFunctionUsageImpl);
    return stream.TakeBytes();
  }

  InterfacePtr<IPMUnknown> mBoss;
  InterfacePtr<ZelcorFunctionUsage> mUsage;
};

TEST_F(ZelcorFunctionUsageTest, EmptyListStoresTheCountAlone) {
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 0);
  EXPECT_EQ(Write(), Bytes({0}));
  EXPECT_EQ(mUsage->QueryNthRecentFunction(0), nullptr);
  mUsage->Update(nullptr);
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 0);
}

TEST_F(ZelcorFunctionUsageTest, ReadingReplacesTheEntriesAndRoundTrips) {
  // Three entries go in first, so the read of one entry below would show 4 if reading appended.
  Read({3, 0x14F6BD, 0x14F6BE, 0x14F6BF});
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 3);
  Read({1, 0x14F6C0});
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 1);
  EXPECT_EQ(Write(), Bytes({1, 0x14F6C0}));
  Read({0});
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 0);
  // A negative count is read as an empty list, and Read also checks that the stream has not
  // failed.
  Read({-5});
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 0);
}

TEST_F(ZelcorFunctionUsageTest, DamagedCountStopsAtTheEndOfTheData) {
  // The count promises a billion entries but the data holds one. That entry is kept, and the
  // stream is left failed once the data runs out.
  Read({1000000000, 0x14F6BD}, true);
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 1);
  // Without even a count, the list is left as it was.
  MemoryStream empty{std::vector<uint8>()};
  mUsage->ReadWrite(&empty, kZelcorFunctionUsageImpl);
  EXPECT_TRUE(empty.Failed());
  EXPECT_EQ(mUsage->GetRecentFunctionCount(), 1);
}

}  // namespace
