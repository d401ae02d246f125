// The XMS driver as a program reaches it: detection through int 2Fh, then calls at the entry
// point with registers and the move structure.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "platform/bios/xms.h"
#include "tests/machine_fixture.h"

namespace {

using pc::xms::MoveStruct;
using pc::xms::Registers;
using testing_support::MachineTest;

// Calls go through the entry point that the driver reports, the way a program would call it,
// rather than into the driver's code directly.
class XmsTest : public MachineTest {
 protected:
  // The base SetUp runs first, so the entry point is looked up on the machine this test then uses.
  void SetUp() override {
    MachineTest::SetUp();
    entry_ = pc::xms::EntryPoint();
  }
  Registers Call(uint8_t function, uint16_t dx = 0, uint16_t bx = 0,
                 const MoveStruct* move = nullptr) {
    // The function number goes in AH by shifting it into the high byte of AX. The register order
    // is AX, BX, DX, so kAllocate with dx 626 asks for 626 KB.
    return pc::xms::Call(entry_, {static_cast<uint16_t>(function << 8), bx, dx}, move);
  }
  pc::xms::FarPointer entry_{};
  // AX is 1 on success and the new handle comes back in DX; on failure the error code is in BX.
  // EXPECT lets the test go on and report later failures too.
  uint16_t Allocate(uint16_t kb) {
    const Registers result = Call(pc::xms::kAllocate, kb);
    EXPECT_EQ(result.ax, 1) << "error " << std::hex << result.bx;
    return result.dx;
  }
  // The structure is taken by value and passed by address, so it lives only for this one call.
  Registers Move(MoveStruct move) { return Call(pc::xms::kMove, 0, 0, &move); }
  // Conventional memory -> block.
  Registers CopyTo(uint16_t handle, std::span<const uint8_t> from, uint32_t offset) {
    // The length always equals the span's size; source handle, destination memory and source
    // offset keep their defaults.
    return Move({.length = static_cast<uint32_t>(from.size()),
                 .source_memory = from,
                 .dest_handle = handle,
                 .dest_offset = offset});
  }
  // Block -> conventional memory.
  Registers CopyFrom(uint16_t handle, uint32_t offset, std::span<uint8_t> to) {
    return Move({.length = static_cast<uint32_t>(to.size()),
                 .source_handle = handle,
                 .source_offset = offset,
                 .dest_memory = to});
  }
};

// 0x80 from the multiplex check means a driver is present; AX 0x0200 is version 2.00.
TEST_F(XmsTest, IsFoundThroughTheMultiplexInterruptAndReportsVersionTwo) {
  EXPECT_EQ(pc::xms::InstallationCheck(), 0x80);
  EXPECT_NE(pc::xms::EntryPoint(), pc::xms::FarPointer{});
  const Registers version = Call(pc::xms::kGetVersion);
  EXPECT_EQ(version.ax, 0x0200);
  EXPECT_EQ(version.dx, 1);  // the HMA exists
}

TEST_F(XmsTest, WithoutADriverEveryRequestFailsAsNotImplemented) {
  pc::MachineSetup setup = testing_support::SetupWithScript("");
  setup.xms_driver = false;
  // A second machine without the driver; while the scope lasts, the pc::xms calls below reach it.
  pc::Machine bare(std::move(setup));
  pc::MachineScope scope(bare);
  EXPECT_EQ(pc::xms::InstallationCheck(), 0x00);
  EXPECT_EQ(pc::xms::EntryPoint(), pc::xms::FarPointer{});
  for (uint8_t function : {pc::xms::kGetVersion, pc::xms::kAllocate, pc::xms::kMove}) {
    // Even with no entry point the call returns an error rather than jumping anywhere: AX 0 with
    // error code kNotImplemented in BL, whatever the function.
    const Registers result =
        pc::xms::Call(pc::xms::EntryPoint(), {static_cast<uint16_t>(function << 8), 0, 626});
    EXPECT_EQ(result.ax, 0);
    EXPECT_EQ(result.bx & 0xFF, pc::xms::kNotImplemented);
  }
}

TEST_F(XmsTest, ACallAtAnyOtherAddressIsRefused) {
  // A far pointer that is not the driver's entry point is refused the same way as a missing
  // driver.
  const Registers result = pc::xms::Call({0x1234, 0}, {pc::xms::kGetVersion << 8, 0, 0});
  EXPECT_EQ(result.ax, 0);
  EXPECT_EQ(result.bx & 0xFF, pc::xms::kNotImplemented);
}

TEST_F(XmsTest, FifteenMegabytesAreFreeBeyondTheHmaAndAllocationsTakeFromThem) {
  Registers free = Call(pc::xms::kQueryFree);
  // 15 MB less the 64 KB HMA is 15296 KB. AX is the largest free block and DX the total, equal
  // while nothing is allocated.
  EXPECT_EQ(free.dx, 15 * 1024 - 64);
  EXPECT_EQ(free.ax, free.dx);
  const uint16_t first = Allocate(626);
  const uint16_t second = Allocate(626);
  EXPECT_NE(first, second);
  EXPECT_EQ(Call(pc::xms::kQueryFree).dx, 15 * 1024 - 64 - 2 * 626);
  // Freeing the first leaves a hole: the largest block is then the tail, not the total.
  EXPECT_EQ(Call(pc::xms::kFree, first).ax, 1);
  free = Call(pc::xms::kQueryFree);
  // Worked numbers: 15296 - 626 = 14670 KB free in all, but the largest block is the tail after
  // the second allocation, 15296 - 1252 = 14044 KB, because the 626 KB hole is smaller.
  EXPECT_EQ(free.dx, 15 * 1024 - 64 - 626);
  EXPECT_EQ(free.ax, 15 * 1024 - 64 - 2 * 626);
  EXPECT_EQ(Allocate(626), first);  // the hole and the handle are used again
}

TEST_F(XmsTest, ANewBlockHoldsZerosEvenWhereAFreedOneHadData) {
  const uint16_t handle = Allocate(626);
  std::vector<uint8_t> row(160, 0xAB);
  // Offset 1500 * 160 = 240000 lies well inside the 626 KB block, which is 641024 bytes.
  ASSERT_EQ(CopyTo(handle, row, 1500 * 160).ax, 1);
  Call(pc::xms::kFree, handle);
  const uint16_t again = Allocate(626);
  std::vector<uint8_t> back(160, 0x55);
  ASSERT_EQ(CopyFrom(again, 1500 * 160, back).ax, 1);
  EXPECT_EQ(back, std::vector<uint8_t>(160, 0));
}

TEST_F(XmsTest, MovesBetweenConventionalMemoryAndBlocksAndBetweenBlocks) {
  const uint16_t a = Allocate(1);
  const uint16_t b = Allocate(1);
  std::vector<uint8_t> data(16);
  std::iota(data.begin(), data.end(), uint8_t{1});
  // The 16 bytes 1..16 fill offsets 1008-1023, the very end of the 1 KB block, so a move reaching
  // exactly to the block end is accepted.
  ASSERT_EQ(CopyTo(a, data, 1024 - 16).ax, 1);  // the last bytes of the block
  ASSERT_EQ(Move({.length = 16,
                  .source_handle = a,
                  .source_offset = 1024 - 16,
                  .dest_handle = b,
                  .dest_offset = 2})
                .ax,
            1);
  std::vector<uint8_t> back(20);
  ASSERT_EQ(CopyFrom(b, 0, back).ax, 1);
  // Bytes 2-17 of b hold the data, and byte 0, never written, is still zero.
  EXPECT_EQ(std::vector<uint8_t>(back.begin() + 2, back.begin() + 18), data);
  EXPECT_EQ(back[0], 0);
  // Overlapping ranges of one block move as if through a buffer.
  ASSERT_EQ(Move({.length = 16,
                  .source_handle = b,
                  .source_offset = 2,
                  .dest_handle = b,
                  .dest_offset = 4})
                .ax,
            1);
  // Source 2-17 and destination 4-19 overlap; reading back from 4 still gives 1..16, as a buffered
  // copy would.
  ASSERT_EQ(CopyFrom(b, 4, std::span(back).first(16)).ax, 1);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 16), data);
}

// A renderer moves 2 bytes per cell, up to a hundred million times for a large file: a move
// costs only its copy, so a person is not kept waiting; other calls cost a far call.
TEST_F(XmsTest, AMoveCostsItsCopyAndOtherCallsAFarCall) {
  const uint16_t handle = Allocate(1);
  std::vector<uint8_t> row(160);
  struct Case {
    const char* what;
    std::function<Registers()> call;
    int64_t ns;
  };
  // The expected costs are exact, so they rely on the machine clock advancing only by what each
  // call charges: nothing for moves of 2 and 14 bytes, 2000 ns for 160 bytes, 1000 ns for a
  // non-move call.
  const std::vector<Case> cases = {
      {"a 2-byte move", [&] { return CopyTo(handle, std::span(row).first(2), 0); }, 0},
      {"a 14-byte move", [&] { return CopyTo(handle, std::span(row).first(14), 0); }, 0},
      {"a 160-byte move", [&] { return CopyTo(handle, row, 0); }, 2'000},
      {"a row back", [&] { return CopyFrom(handle, 160, row); }, 2'000},
      {"the version", [&] { return Call(pc::xms::kGetVersion); }, 1'000},
      {"query free memory", [&] { return Call(pc::xms::kQueryFree); }, 1'000},
  };
  for (const Case& c : cases) {
    const int64_t before = machine_->now_ns();
    const Registers result = c.call();
    EXPECT_NE(result.ax, 0) << c.what;
    EXPECT_EQ(machine_->now_ns() - before, c.ns) << c.what;
  }
}

TEST_F(XmsTest, EveryBadRequestFailsWithItsErrorCodeAndChangesNothing) {
  const uint16_t handle = Allocate(1);  // 1024 bytes
  std::vector<uint8_t> buffer(4, 0x77);
  std::vector<uint8_t> big(2048);
  struct Case {
    const char* what;
    uint8_t function;
    uint16_t dx;
    MoveStruct move;
    uint8_t error;
  };
  // Each case is checked alone against the same 1 KB block. Non-move functions also receive the
  // empty move structure, which they ignore.
  const Case cases[] = {
      {"unknown function", 0x20, 0, {}, pc::xms::kNotImplemented},
      {"upper memory", 0x10, 0, {}, pc::xms::kNotImplemented},
      {"request the HMA", pc::xms::kRequestHma, 0, {}, pc::xms::kHmaInUse},
      {"free handle 0", pc::xms::kFree, 0, {}, pc::xms::kInvalidHandle},
      {"free unknown handle", pc::xms::kFree, 0xFFFF, {}, pc::xms::kInvalidHandle},
      {"more than there is", pc::xms::kAllocate, 0xFFFF, {}, pc::xms::kAllMemoryAllocated},
      {"odd length",
       pc::xms::kMove,
       0,
       {.length = 3, .source_memory = buffer, .dest_handle = handle},
       pc::xms::kInvalidLength},
      {"bad source handle",
       pc::xms::kMove,
       0,
       {.length = 2, .source_handle = 0x4242, .dest_memory = buffer},
       pc::xms::kInvalidSourceHandle},
      {"source past the block",
       pc::xms::kMove,
       0,
       {.length = 4, .source_handle = handle, .source_offset = 1022, .dest_memory = buffer},
       pc::xms::kInvalidSourceOffset},
      {"source offset wraps",
       pc::xms::kMove,
       0,
       {.length = 4, .source_handle = handle, .source_offset = 0xFFFFFFFE, .dest_memory = buffer},
       pc::xms::kInvalidSourceOffset},
      {"bad destination handle",
       pc::xms::kMove,
       0,
       {.length = 2, .source_memory = buffer, .dest_handle = 77},
       pc::xms::kInvalidDestinationHandle},
      {"destination past the block",
       pc::xms::kMove,
       0,
       {.length = 4, .source_memory = buffer, .dest_handle = handle, .dest_offset = 1024},
       pc::xms::kInvalidDestinationOffset},
      {"longer than the block",
       pc::xms::kMove,
       0,
       {.length = 2048, .source_memory = big, .dest_handle = handle},
       pc::xms::kInvalidLength},
      {"past conventional memory",
       pc::xms::kMove,
       0,
       {.length = 4, .source_handle = handle, .dest_offset = 2, .dest_memory = buffer},
       pc::xms::kInvalidDestinationOffset},
      {"unlock an unlocked block", pc::xms::kUnlock, handle, {}, pc::xms::kBlockNotLocked},
  };
  for (const Case& c : cases) {
    const Registers result = Call(c.function, c.dx, 0, &c.move);
    EXPECT_EQ(result.ax, 0) << c.what;
    EXPECT_EQ(result.bx & 0xFF, c.error) << c.what;
  }
  // No failing move wrote into the buffer, not even in part.
  EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0x77));
  // Without a move structure the call sends a null pointer and is reported as an invalid length.
  EXPECT_EQ(Call(pc::xms::kMove).bx & 0xFF, pc::xms::kInvalidLength);  // no move structure
  // DX of the handle information is the size in KB; still 1 after all the failed requests.
  EXPECT_EQ(Call(pc::xms::kGetHandleInfo, handle).dx, 1);
}

TEST_F(XmsTest, ThirtyTwoHandlesThenAllAreInUse) {
  // Blocks of 0 KB still take a handle each, so kXmsHandles of them use every handle.
  for (int i = 0; i < pc::kXmsHandles; ++i) Allocate(0);
  const Registers result = Call(pc::xms::kAllocate, 1);
  EXPECT_EQ(result.ax, 0);
  EXPECT_EQ(result.bx & 0xFF, pc::xms::kAllHandlesInUse);
}

TEST_F(XmsTest, ALockedBlockHasAnAddressAndCannotBeFreedOrResized) {
  const uint16_t handle = Allocate(4);
  const Registers lock = Call(pc::xms::kLock, handle);
  ASSERT_EQ(lock.ax, 1);
  // DX:BX is a 32-bit linear address; 0x110000 is 1 MB plus the 64 KB HMA.
  EXPECT_GE(uint32_t{lock.dx} << 16 | lock.bx, 0x110000u);  // above 1 MB and the HMA
  EXPECT_EQ(Call(pc::xms::kFree, handle).bx & 0xFF, pc::xms::kBlockLocked);
  EXPECT_EQ(Call(pc::xms::kReallocate, handle, 8).bx & 0xFF, pc::xms::kBlockLocked);
  // BH of the handle information is the lock count, 1 after the single lock.
  EXPECT_EQ(Call(pc::xms::kGetHandleInfo, handle).bx >> 8, 1);
  EXPECT_EQ(Call(pc::xms::kUnlock, handle).ax, 1);
  EXPECT_EQ(Call(pc::xms::kFree, handle).ax, 1);
}

TEST_F(XmsTest, AReallocatedBlockKeepsItsDataAndGrowsWithZeros) {
  const uint16_t handle = Allocate(1);
  const uint16_t after = Allocate(1);  // no room to grow in place: the block moves
  std::vector<uint8_t> data(8, 0x5A);
  CopyTo(handle, data, 0);
  ASSERT_EQ(Call(pc::xms::kReallocate, handle, 2).ax, 1);
  std::vector<uint8_t> back(2048, 0xEE);
  ASSERT_EQ(CopyFrom(handle, 0, back).ax, 1);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 8), data);
  // The block now holds 2048 bytes: the first 8 moved with it, and the added kilobyte reads as
  // zeros.
  EXPECT_EQ(back[2047], 0);
  // The neighbouring block keeps its 1 KB size after the first one moved.
  EXPECT_EQ(Call(pc::xms::kGetHandleInfo, after).dx, 1);
}

}  // namespace
