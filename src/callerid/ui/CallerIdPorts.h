// The five serial ports of the caller-ID boxes: opening them by the options, reading each read into the
// frame parser on the window's thread, the device commands, and a port that disappears and comes back.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "callerid/CallerIdFrames.h"
#include "callerid/CallerOptions.h"

class QSerialPort;

class CallerIdPorts : public QObject {
public:
  explicit CallerIdPorts(QObject* parent = nullptr);
  ~CallerIdPorts() override;

  // Where the status lines and the calls go.
  std::function<void(const std::vector<std::string>& lines)> onStatus;
  std::function<void(const callerid::IncomingCall& call)> onCall;

  // Opens every used port (closing it first) with the kind's settings and reports each in the status lines.
  void start(const callerid::CallerOptions& options);
  void closeAll();
  // The check button by the kind: "?", "SME", the check frame, or the kind-5 alive test.
  void check();

  bool isOpen(int port) const;
  callerid::FrameReceiver& receiver() { return receiver_; }
  // How often a port that disappeared is tried again.
  void setRetryInterval(int ms) { retry_.setInterval(ms); }

  // Writes `bytes` to every used port that is open.
  void sendToUsedOpen(std::string_view bytes);

private:
  bool open(int port);
  // The ready lines of a port just opened, and the buffer box's greeting.
  void announceOpen(int port);
  void read(int port);
  void lost(int port);
  void retryLost();
  void status(std::vector<std::string> lines);

  std::array<QSerialPort*, 5> ports_{};
  std::array<bool, 5> used_{};
  std::array<bool, 5> lost_{};
  std::array<std::string, 5> devices_;
  callerid::FrameReceiver receiver_;
  callerid::DeviceKind kind_ = callerid::DeviceKind::None;
  QTimer retry_;
};
