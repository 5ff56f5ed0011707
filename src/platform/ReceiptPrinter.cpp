// The receipt printer as a device file (see ReceiptPrinter.h).
#include "platform/ReceiptPrinter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/ini.h"
#include "base/paths.h"

namespace platform {

std::filesystem::path ReceiptDevice() {
  const std::string device = ini::readString(paths::logFile("QMFRONT.INI"), "RECEIPT", "LPT1", kReceiptDeviceDefault);
  return device.empty() ? std::filesystem::path(kReceiptDeviceDefault) : std::filesystem::path(device);
}

ReceiptPort::ReceiptPort(const std::filesystem::path& device) : device_(device) {
  fd_ = ::open(device.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw ReceiptPrinterError("영수증프린터(LPT1)를 열 수 없습니다: " + device.string() + "\r" + std::strerror(errno));
}

ReceiptPort::~ReceiptPort() {
  if (fd_ >= 0) ::close(fd_);
}

void ReceiptPort::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw ReceiptPrinterError("영수증프린터(LPT1)에 출력하지 못했습니다: " + device_.string() + "\r" +
                                std::strerror(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // A character device takes the bytes at write; a plain file (tests, a spool) is brought to the disk.
  ::fdatasync(fd_);
}

}  // namespace platform
