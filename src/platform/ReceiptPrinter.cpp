// The receipt printer as a device file (see ReceiptPrinter.h).
#include "platform/ReceiptPrinter.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "base/ini.h"
#include "base/paths.h"

namespace platform {

// Finds the receipt device in the workstation's settings, opens it and writes bytes to it, turning
// a failed open or write into a ReceiptPrinterError. A ReceiptPort holds the descriptor from
// constructor to destructor, and its write loops until all bytes are taken. Both failure paths
// pass the system's error number to ReceiptFailureMessage for the user's text and to ErrorName for
// the support's word.
std::filesystem::path ReceiptDevice() {
  const std::string device = ini::readString(paths::logFile("QMFRONT.INI"), "RECEIPT", "LPT1", kReceiptDeviceDefault);
  return device.empty() ? std::filesystem::path(kReceiptDeviceDefault) : std::filesystem::path(device);
}

std::string ErrorName(int error) {
  const char* name = ::strerrorname_np(error);
  return name ? std::string(name) : "errno " + std::to_string(error);
}

std::string ReceiptFailureMessage(const std::filesystem::path& device, bool opening, int error) {
  std::string text = opening ? "영수증프린터(LPT1)를 열 수 없습니다: " : "영수증프린터(LPT1)에 출력하지 못했습니다: ";
  text += device.string() + "\r\r";
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      text += "프린터가 연결되어 있지 않거나 켜져 있지 않습니다. 연결과 전원을 확인하십시오.";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      text += "이 컴퓨터의 사용자에게 프린터를 쓸 권한이 없습니다. 관리자에게 문의하십시오.";
      break;
    case EBUSY:
    case EAGAIN:
      text += "다른 프로그램이 프린터를 사용하고 있습니다. 잠시후 다시 출력하십시오.";
      break;
    case ENOSPC:
      text += "저장할 공간이 없습니다.";
      break;
    default:
      text += "프린터의 연결과 전원, 용지를 확인한 후 다시 출력하십시오.";
      break;
  }
  return text;
}

ReceiptPort::ReceiptPort(const std::filesystem::path& device) : device_(device) {
  fd_ = ::open(device.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Saved at once, because building the message makes further calls that may change errno.
    const int error = errno;
    throw ReceiptPrinterError(ReceiptFailureMessage(device, true, error), device.string(), ErrorName(error));
  }
}

ReceiptPort::~ReceiptPort() {
  if (fd_ >= 0) ::close(fd_);
}

void ReceiptPort::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    // A signal interrupted the call before any byte was taken, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno and would keep the loop running, so it is reported as EIO.
      const int error = n < 0 ? errno : EIO;
      throw ReceiptPrinterError(ReceiptFailureMessage(device_, false, error), device_.string(), ErrorName(error));
    }
    // The device may take only part: if 60 of 100 bytes went out, the next turn sends the
    // remaining 40.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // A character device takes the bytes at write; a plain file (tests, a spool) is brought to the disk.
  ::fdatasync(fd_);
}

}  // namespace platform
