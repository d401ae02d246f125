/*
 * Emulates an XMS 2.0 driver whose extended memory is a fixed table of handle slots, each owning a
 * byte vector, plus the program-facing entry calls that charge emulated time. The program's side
 * checks installation through int 2Fh, fetches the entry point, then sends every request through
 * xms::Call, which dispatches on AH to XmsDriver::Call. Block placement is tracked only as KB
 * offsets in the pool (start_kb, size_kb). Those offsets set the address Lock reports and decide
 * where free gaps lie; the data always stays in each block's own vector.
 */
#include "platform/bios/xms.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace pc {
namespace {

constexpr uint32_t kBytesPerKb = 1024;
// Where the pool of blocks starts in the physical address space: 1 MB, after the HMA.
constexpr uint32_t kPoolAddress = 0x100000 + kXmsHmaKb * kBytesPerKb;
// An int 2Fh call and a far call into the driver. A move is charged for its copy loop only
// (80 MB/s, whole 16-byte runs): the call and a short copy are the CPU's own work, which the
// clock does not charge, so a program moving 2 bytes per cell is not slowed to a crawl.
constexpr int64_t kCallNs = 1'000;
// Example: a successful 4000-byte move is charged 4000 / 16 = 250 runs, so 250 * 200 = 50,000 ns.
// A 14-byte move is charged nothing.
constexpr int64_t kMoveNsPer16Bytes = 200;

xms::Registers Success(uint16_t dx = 0, uint16_t bx = 0) {
  // Registers are built as {ax, bx, dx}. AX=1 reports success, and the optional values go to BX
  // and DX.
  return {1, bx, dx};
}
xms::Registers Failure(uint8_t error) {
  // On failure AX=0 and BX carries the error code, so it lands in BL with BH zero.
  return {0, error, 0};
}

// One side of a move: the bytes it reaches, or the error that names the side's fault.
struct MoveSide {
  uint8_t* bytes = nullptr;
  uint8_t error = 0;
};

}  // namespace

// The function number is AH. HMA requests always fail because DOS holds the HMA, and the A20
// functions report success without changing anything.
xms::Registers XmsDriver::Call(xms::Registers registers, const xms::MoveStruct* move) {
  const auto function = static_cast<uint8_t>(registers.ax >> 8);
  switch (function) {
    case xms::kGetVersion:
      return {0x0200, 0x0206, 1};
    case xms::kRequestHma:
      return Failure(xms::kHmaInUse);
    case xms::kReleaseHma:
      return Failure(xms::kHmaNotAllocated);
    case xms::kGlobalEnableA20:
    case xms::kGlobalDisableA20:
    case xms::kLocalEnableA20:
    case xms::kLocalDisableA20:
    case xms::kQueryA20:
      return Success();
    case xms::kQueryFree:
      return QueryFree();
    case xms::kAllocate:
      return Allocate(registers.dx);
    case xms::kFree:
      return Free(registers.dx);
    case xms::kMove:
      return Move(move);
    case xms::kLock:
      return Lock(registers.dx);
    case xms::kUnlock:
      return Unlock(registers.dx);
    case xms::kGetHandleInfo:
      return HandleInfo(registers.dx);
    case xms::kReallocate:
      return Reallocate(registers.dx, registers.bx);
    default:
      return Failure(xms::kNotImplemented);
  }
}

XmsDriver::Block* XmsDriver::Find(uint16_t handle) {
  // Handle 0 and any handle past the table are rejected, so handles run from 1 to kXmsHandles.
  if (handle < 1 || handle > kXmsHandles) return nullptr;
  Block& block = blocks_[handle - 1u];
  return block.used ? &block : nullptr;
}
const XmsDriver::Block* XmsDriver::Find(uint16_t handle) const {
  // The const overload reuses the mutable lookup. It is only used from const methods, which never
  // write through the result.
  return const_cast<XmsDriver*>(this)->Find(handle);
}

int XmsDriver::FreeHandles() const {
  return static_cast<int>(std::count_if(blocks_.begin(), blocks_.end(),
                                        [](const Block& block) { return !block.used; }));
}

// Blocks are visited in start order, and the first hole of at least kb is returned. Example: with
// used blocks [0,100) and [150,200) and kb=40, the hole before block 0 is 0 KB. free_from then
// becomes 100, and 150-100=50 fits, so 100 is returned. Passing `except` lets Reallocate count a
// block's own space as free.
int64_t XmsDriver::FindGap(uint32_t kb, const Block* except) const {
  std::vector<const Block*> used;
  for (const Block& block : blocks_) {
    if (block.used && &block != except) used.push_back(&block);
  }
  std::sort(used.begin(), used.end(),
            [](const Block* a, const Block* b) { return a->start_kb < b->start_kb; });
  uint32_t free_from = 0;
  for (const Block* block : used) {
    if (block->start_kb - free_from >= kb) return free_from;
    free_from = std::max(free_from, block->start_kb + block->size_kb);
  }
  // The space after the last used block up to the pool's end is the final candidate.
  return kXmsPoolKb - free_from >= kb ? int64_t{free_from} : -1;
}

uint32_t XmsDriver::RoomAfter(const Block& block) const {
  uint32_t next = kXmsPoolKb;
  for (const Block& other : blocks_) {
    // Only blocks starting at or beyond this block's end can limit its growth. With none, the room
    // runs to the pool's end.
    if (other.used && &other != &block && other.start_kb >= block.start_kb + block.size_kb) {
      next = std::min(next, other.start_kb);
    }
  }
  return next - (block.start_kb + block.size_kb);
}

xms::Registers XmsDriver::QueryFree() const {
  std::vector<const Block*> used;
  for (const Block& block : blocks_) {
    if (block.used) used.push_back(&block);
  }
  std::sort(used.begin(), used.end(),
            [](const Block* a, const Block* b) { return a->start_kb < b->start_kb; });
  uint32_t largest = 0, total = 0, free_from = 0;
  // Each hole between consecutive blocks, and the tail up to the pool's end, feeds both the
  // largest hole and the running total.
  auto gap = [&](uint32_t end) {
    largest = std::max(largest, end - free_from);
    total += end - free_from;
  };
  for (const Block* block : used) {
    gap(block->start_kb);
    free_from = block->start_kb + block->size_kb;
  }
  gap(kXmsPoolKb);
  if (total == 0) return {0, xms::kAllMemoryAllocated, 0};
  // The pool is 15296 KB, so both counts fit in 16 bits.
  return {static_cast<uint16_t>(largest), 0, static_cast<uint16_t>(total)};
}

xms::Registers XmsDriver::Allocate(uint16_t kb) {
  auto slot =
      std::find_if(blocks_.begin(), blocks_.end(), [](const Block& block) { return !block.used; });
  if (slot == blocks_.end()) return Failure(xms::kAllHandlesInUse);
  // A request for 0 KB finds a gap at 0 and still takes a handle, with an empty vector.
  const int64_t start = FindGap(kb, nullptr);
  if (start < 0) return Failure(xms::kAllMemoryAllocated);
  *slot = Block{true, static_cast<uint32_t>(start), kb, 0,
                std::vector<uint8_t>(size_t{kb} * kBytesPerKb)};
  // The handle is the slot's index plus one, matching Find.
  return Success(static_cast<uint16_t>(slot - blocks_.begin() + 1));
}

xms::Registers XmsDriver::Free(uint16_t handle) {
  Block* block = Find(handle);
  if (block == nullptr) return Failure(xms::kInvalidHandle);
  if (block->lock_count != 0) return Failure(xms::kBlockLocked);
  *block = Block{};
  return Success();
}

xms::Registers XmsDriver::Move(const xms::MoveStruct* move) {
  // A null move structure is reported as an invalid length, the same error as an odd one.
  if (move == nullptr || move->length % 2 != 0) return Failure(xms::kInvalidLength);
  const uint32_t length = move->length;
  // Finds one side's bytes; the error codes of the destination are those of the source + 2.
  auto side = [&](uint16_t handle, uint32_t offset, uint8_t* conventional, size_t conventional_size,
                  uint8_t handle_error, uint8_t offset_error) -> MoveSide {
    size_t size = conventional_size;
    uint8_t* bytes = conventional;
    if (handle != 0) {
      Block* block = Find(handle);
      if (block == nullptr) return {nullptr, handle_error};
      size = block->bytes.size();
      bytes = block->bytes.data();
    }
    // Checking length against size first keeps `size - length` from wrapping. Example: with a 1 KB
    // block and length 4, the offset may be at most 1020.
    if (length > size) return {nullptr, xms::kInvalidLength};
    if (offset > size - length) return {nullptr, offset_error};
    // Handle 0 means conventional memory given as a span. An empty span with length 0 passes, and
    // its null pointer is never touched because the copy is skipped.
    return {bytes == nullptr ? nullptr : bytes + offset, 0};
  };
  // The source's bytes are only read; the span is const for the caller's sake.
  auto* source_memory = const_cast<uint8_t*>(move->source_memory.data());
  const MoveSide source =
      side(move->source_handle, move->source_offset, source_memory, move->source_memory.size(),
           xms::kInvalidSourceHandle, xms::kInvalidSourceOffset);
  if (source.error != 0) return Failure(source.error);
  const MoveSide destination =
      side(move->dest_handle, move->dest_offset, move->dest_memory.data(), move->dest_memory.size(),
           xms::kInvalidDestinationHandle, xms::kInvalidDestinationOffset);
  if (destination.error != 0) return Failure(destination.error);
  // memmove keeps overlapping ranges of one block correct, as if the bytes went through a buffer.
  if (length != 0) std::memmove(destination.bytes, source.bytes, length);
  return Success();
}

xms::Registers XmsDriver::Lock(uint16_t handle) {
  Block* block = Find(handle);
  if (block == nullptr) return Failure(xms::kInvalidHandle);
  // The count is a byte, so 255 locks are the limit.
  if (block->lock_count == 0xFF) return Failure(xms::kLockCountOverflow);
  ++block->lock_count;
  const uint32_t address = kPoolAddress + block->start_kb * kBytesPerKb;
  // Example: a block at start_kb 0 lies at 0x100000 + 64*1024 = 0x110000, so DX=0x0011 and
  // BX=0x0000.
  return {1, static_cast<uint16_t>(address & 0xFFFF), static_cast<uint16_t>(address >> 16)};
}

xms::Registers XmsDriver::Unlock(uint16_t handle) {
  Block* block = Find(handle);
  if (block == nullptr) return Failure(xms::kInvalidHandle);
  if (block->lock_count == 0) return Failure(xms::kBlockNotLocked);
  --block->lock_count;
  return Success();
}

xms::Registers XmsDriver::HandleInfo(uint16_t handle) const {
  const Block* block = Find(handle);
  if (block == nullptr) return Failure(xms::kInvalidHandle);
  // BH is the lock count and BL the number of free handles, which is at most 31 while this handle
  // is in use.
  return {1, static_cast<uint16_t>(block->lock_count << 8 | FreeHandles()),
          static_cast<uint16_t>(block->size_kb)};
}

xms::Registers XmsDriver::Reallocate(uint16_t handle, uint16_t kb) {
  Block* block = Find(handle);
  if (block == nullptr) return Failure(xms::kInvalidHandle);
  if (block->lock_count != 0) return Failure(xms::kBlockLocked);
  // Growth that fits before the next block stays in place. Otherwise the block takes the first
  // fitting gap while ignoring its own current range. Shrinking never moves the block.
  if (kb > block->size_kb && kb - block->size_kb > RoomAfter(*block)) {
    const int64_t start = FindGap(kb, block);
    if (start < 0) return Failure(xms::kAllMemoryAllocated);
    // Only the recorded position changes. The contents stay in the vector, so a move needs no
    // copy.
    block->start_kb = static_cast<uint32_t>(start);
  }
  block->size_kb = kb;
  block->bytes.resize(size_t{kb} * kBytesPerKb);  // what is added holds zeros
  return Success();
}

// ---- the program's side: int 2Fh and the far call
// ------------------------------------------------

namespace xms {

uint8_t InstallationCheck() {
  CurrentMachine().Spend(kCallNs);
  return CurrentMachine().xms().installed() ? 0x80 : 0x00;
}

FarPointer EntryPoint() {
  CurrentMachine().Spend(kCallNs);
  return CurrentMachine().xms().installed() ? kXmsEntryPoint : FarPointer{};
}

Registers Call(FarPointer entry, Registers registers, const MoveStruct* move) {
  Machine& machine = CurrentMachine();
  machine.NoteIo();
  const bool is_move = registers.ax >> 8 == kMove;
  // Moves are charged after the call, by length, instead of the fixed call cost.
  if (!is_move) machine.Spend(kCallNs);
  // A call anywhere but the driver's entry point is answered as "not implemented" rather than
  // jumping into whatever lies there.
  if (!machine.xms().installed() || entry != kXmsEntryPoint) return {0, kNotImplemented, 0};
  const Registers result = machine.xms().Call(registers, move);
  // move is read only after a successful move, and Move fails on a null structure, so it is
  // non-null here.
  if (is_move && result.ax == 1 && move->length >= 16) {
    machine.Spend(kMoveNsPer16Bytes * (move->length / 16));  // the driver's copy loop
  }
  return result;
}

}  // namespace xms
}  // namespace pc
