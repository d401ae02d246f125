/*
 * Models the adapter's I/O ports and maps graphics mode numbers to picture geometry. In and Out
 * keep index-then-data state for the attribute controller, DAC and CRT controller, and the DAC's
 * component counters walk red, green, blue before moving to the next entry. Writes that can alter
 * colours or layout bump register_generation_.
 */
#include "platform/vga.h"

#include <new>

namespace pc {

// Any number not listed, including text mode 0x03, yields nothing, and text_mode() reads that as
// text.
std::optional<GraphicsGeometry> GraphicsGeometryOf(uint16_t mode) {
  switch (mode) {
    case kMode320x200:
      return GraphicsGeometry{320, 200, 320};
    case kMode640x480:
      return GraphicsGeometry{640, 480, 640};
    case kMode800x600:
      return GraphicsGeometry{800, 600, 800};
    default:
      return std::nullopt;
  }
}

Vga::Vga() {
  // video_memory_ comes from calloc in its member initializer, so a failed allocation shows up
  // here as null.
  if (video_memory_ == nullptr) throw std::bad_alloc();
}

uint8_t Vga::In(uint16_t port, bool in_retrace, bool display_disabled) {
  switch (port) {
    case 0x3C1:
      // The bound check uses the whole index, bit 5 included: index 0x25 reads 0 although its low
      // five bits name entry 5.
      return attribute_index_ < attribute_.size() ? attribute_[attribute_index_ & 0x1F] : 0;
    case 0x3C6:
      return pel_mask_;
    case 0x3C7:
      return dac_reading_ ? 3 : 0;
    case 0x3C8:
      return dac_write_index_;
    case 0x3C9: {
      // dac_read_index_ is 8 bits, so after entry 255 it wraps to 0.
      const DacColour& colour = dac_[dac_read_index_];
      const uint8_t component = dac_read_component_ == 0   ? colour.red
                                : dac_read_component_ == 1 ? colour.green
                                                           : colour.blue;
      // Red, green, blue, then the index moves to the next entry.
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return component;
    }
    case 0x3D4:
      return crtc_index_;
    case 0x3D5:
      return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    case 0x3DA:
      attribute_expects_data_ = false;  // reading input status resets the 0x3C0 flip-flop
      return static_cast<uint8_t>((in_retrace ? 0x08 : 0) | (display_disabled ? 0x01 : 0));
    default:
      return 0xFF;
  }
}

void Vga::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0:
      if (!attribute_expects_data_) {
        attribute_index_ = static_cast<uint8_t>(value & 0x3F);
      } else if ((attribute_index_ & 0x1F) < attribute_.size()) {
        attribute_[attribute_index_ & 0x1F] = value;
        ++register_generation_;
      }
      attribute_expects_data_ = !attribute_expects_data_;
      break;
    case 0x3C6:
      pel_mask_ = value;
      ++register_generation_;
      break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_component_ = 0;
      dac_reading_ = true;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_component_ = 0;
      dac_reading_ = false;
      break;
    case 0x3C9: {
      DacColour& colour = dac_[dac_write_index_];
      // The DAC keeps 6 bits per component: 0xFF is stored as 0x3F.
      const auto six_bits = static_cast<uint8_t>(value & 0x3F);
      if (dac_write_component_ == 0) colour.red = six_bits;
      if (dac_write_component_ == 1) colour.green = six_bits;
      if (dac_write_component_ == 2) colour.blue = six_bits;
      if (++dac_write_component_ == 3) {
        dac_write_component_ = 0;
        ++dac_write_index_;
      }
      ++register_generation_;
      break;
    }
    case 0x3D4:
      crtc_index_ = value;
      break;
    case 0x3D5:
      // Indexes 0x19 and above have no register and are ignored.
      if (crtc_index_ < crtc_.size()) {
        crtc_[crtc_index_] = value;
        ++register_generation_;
      }
      break;
    default:
      break;
  }
}

}  // namespace pc
