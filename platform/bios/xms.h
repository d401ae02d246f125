// The XMS driver: extended memory in handles, as HIMEM-style drivers of the eXtended Memory
// Specification 2.0 gave it to real-mode programs.
//
// Function reference (AH at the entry point; failure is AX=0 with the error code in BL):
//   00h version        AX=0200h (interface 2.00), BX=0206h (driver revision), DX=1 (HMA exists)
//   01h/02h HMA        the HMA exists but DOS holds it: request 91h, release 93h
//   03h-07h A20        the line stays enabled: AX=1
//   08h query free     AX=largest free block, DX=total free, in KB (BL=0); A0h when none is free
//   09h allocate       DX=KB -> AX=1, DX=handle; A0h no room, A1h no handle left. New blocks are
//                      zero-filled.
//   0Ah free           DX=handle; A2h invalid, ABh locked
//   0Bh move           the move structure: length even (A7h), handles (A3h/A5h), offset+length
//                      inside each side (A4h/A6h, a length longer than a whole block A7h);
//                      overlapping ranges of one block move as if through a buffer
//   0Ch/0Dh lock       DX:BX the block's 32-bit physical address / unlock (AAh not locked)
//   0Eh handle info    BH=lock count, BL=free handles, DX=KB
//   0Fh reallocate     DX=handle, BX=KB: grown in place or moved; ABh locked, A0h no room
//   others (10h-12h upper memory included): 80h, not implemented
// The machine: 16 MB, so 15 MB of extended memory of which the HMA takes the first 64 KB;
// 32 handles.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace pc {

inline constexpr uint32_t kXmsExtendedKb = 15 * 1024;
inline constexpr uint32_t kXmsHmaKb = 64;
inline constexpr uint32_t kXmsPoolKb = kXmsExtendedKb - kXmsHmaKb;  // what blocks can have
inline constexpr int kXmsHandles = 32;
// Where the driver's entry point lies in conventional memory.
inline constexpr xms::FarPointer kXmsEntryPoint{0x0116, 0x0540};

class XmsDriver {
 public:
  // installed false: no driver is loaded (int 2Fh 4300h answers AL=0).
  explicit XmsDriver(bool installed) : installed_(installed) {}

  bool installed() const { return installed_; }
  // A call at the entry point; move is DS:SI for function 0Bh.
  xms::Registers Call(xms::Registers registers, const xms::MoveStruct* move);

 private:
  struct Block {
    bool used = false;
    uint32_t start_kb = 0;  // in the pool
    uint32_t size_kb = 0;
    uint8_t lock_count = 0;
    std::vector<uint8_t> bytes;  // size_kb * 1024
  };

  xms::Registers QueryFree() const;
  xms::Registers Allocate(uint16_t kb);
  xms::Registers Free(uint16_t handle);
  xms::Registers Move(const xms::MoveStruct* move);
  xms::Registers Lock(uint16_t handle);
  xms::Registers Unlock(uint16_t handle);
  xms::Registers HandleInfo(uint16_t handle) const;
  xms::Registers Reallocate(uint16_t handle, uint16_t kb);

  Block* Find(uint16_t handle);
  const Block* Find(uint16_t handle) const;
  // The first gap of the pool at least kb long (first fit), ignoring `except`; none: -1.
  int64_t FindGap(uint32_t kb, const Block* except) const;
  // The free KB right after block (up to the next block or the pool's end).
  uint32_t RoomAfter(const Block& block) const;
  int FreeHandles() const;

  bool installed_;
  std::array<Block, kXmsHandles> blocks_{};  // handle n is blocks_[n - 1]
};

}  // namespace pc
