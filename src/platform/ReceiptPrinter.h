// The receipt printer the consultation receipts go to. Windows names it by the parallel port "LPT1"; here it
// is a device file (a USB or parallel printer's /dev/usb/lp0, or any file) named by the workstation's own
// setting LOG/QMFRONT.INI [RECEIPT] LPT1. Every write reaches the device before the next one, and a device
// that cannot be opened or written is reported in a message that names it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

inline constexpr const char* kReceiptDeviceDefault = "/dev/usb/lp0";

// The device file of "LPT1" on this workstation.
std::filesystem::path ReceiptDevice();

// A failed open or write; what() is the user's Korean message naming the device and what to look at.
// The system's own word for the cause (English, "ENOENT") is for the support, kept apart in cause().
class ReceiptPrinterError : public std::runtime_error {
public:
  ReceiptPrinterError(const std::string& message, std::string device, std::string cause)
      : std::runtime_error(message), device_(std::move(device)), cause_(std::move(cause)) {}
  const std::string& device() const { return device_; }
  const std::string& cause() const { return cause_; }

private:
  std::string device_;
  std::string cause_;
};

// The Korean message of a failed open (`opening`) or write on `device` with the system's error `error`.
std::string ReceiptFailureMessage(const std::filesystem::path& device, bool opening, int error);
// The short name of the system's error ("ENOENT"), or its number where it has none.
std::string ErrorName(int error);

class ReceiptPort {
public:
  // Opens the device for writing; a plain file (a spool, a test's) is written on at its end, so that every
  // receipt of a run stays in it. Throws ReceiptPrinterError.
  explicit ReceiptPort(const std::filesystem::path& device);
  ~ReceiptPort();
  ReceiptPort(const ReceiptPort&) = delete;
  ReceiptPort& operator=(const ReceiptPort&) = delete;

  // Writes the bytes through to the device; throws ReceiptPrinterError.
  void write(std::string_view bytes);

private:
  std::filesystem::path device_;
  int fd_ = -1;
};

}  // namespace platform
