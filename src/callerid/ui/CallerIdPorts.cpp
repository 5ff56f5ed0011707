// The caller-ID boxes' serial ports: see CallerIdPorts.h.
#include "callerid/ui/CallerIdPorts.h"

#include <QSerialPort>

#include "base/clock.h"

using callerid::DeviceKind;
using callerid::FrameEvent;

namespace {

// Drives five serial ports for one kind of caller-ID box. start() takes the kind, the used ports
// and the device names from the options and opens the ports; incoming bytes pass through read()
// into the one shared receiver, whose events become calls, replies to the boxes or status lines. A
// port whose device goes away is flagged in lost_, closed from the event loop and tried again by
// the timer. Ports count from 1 to 5 in the methods and from 0 to 4 in the arrays.
std::string comLine(int port) { return " 통신포트 COM" + std::to_string(port); }

}  // namespace

CallerIdPorts::CallerIdPorts(QObject* parent) : QObject(parent) {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    const int port = static_cast<int>(i) + 1;
    ports_[i] = new QSerialPort(this);
    connect(ports_[i], &QSerialPort::readyRead, this, [this, port] { read(port); });
    connect(ports_[i], &QSerialPort::errorOccurred, this, [this, port](QSerialPort::SerialPortError e) {
      // Only a device that went away ends the port; a refused DTR or RTS call (a pseudo-terminal) does not.
      if (e == QSerialPort::ResourceError) lost(port);
    });
  }
  retry_.setInterval(5000);
  connect(&retry_, &QTimer::timeout, this, [this] { retryLost(); });
}

CallerIdPorts::~CallerIdPorts() = default;

void CallerIdPorts::status(std::vector<std::string> lines) {
  if (onStatus) onStatus(lines);
}

bool CallerIdPorts::isOpen(int port) const {
  // The range test runs first, so port 0 or 6 gives false without touching the array.
  return port >= 1 && port <= 5 && ports_[static_cast<std::size_t>(port - 1)]->isOpen();
}

void CallerIdPorts::start(const callerid::CallerOptions& options) {
  kind_ = callerid::DeviceKindOf(options.text("CIDIS"));
  receiver_.configure(kind_, options.on("MOSON"));
  devices_ = options.comDevices;
  // Old losses go together with the timer, so no retry runs on flags left from the earlier
  // options.
  lost_ = {};
  retry_.stop();
  // Filled for the five ports before the first one opens, because announceOpen() may write to the
  // used open ports. Port 3 reads option CIDP3 into index 2.
  for (int port = 1; port <= 5; ++port) used_[static_cast<std::size_t>(port - 1)] = options.on("CIDP" + std::to_string(port));
  const std::string device = callerid::DeviceText(kind_);
  for (int port = 1; port <= 5; ++port) {
    const auto i = static_cast<std::size_t>(port - 1);
    if (!used_[i]) continue;
    if (ports_[i]->isOpen()) ports_[i]->close();
    if (open(port)) {
      announceOpen(port);
    } else {
      status({"", comLine(port), device + " 초기화에 문제가 발생하였습니다."});
    }
  }
}

bool CallerIdPorts::open(int port) {
  const auto i = static_cast<std::size_t>(port - 1);
  QSerialPort* p = ports_[i];
  const callerid::PortSettings s = callerid::PortSettingsFor(kind_);
  p->setPortName(QString::fromStdString(devices_[i]));
  p->setBaudRate(s.baud);
  p->setDataBits(QSerialPort::Data8);
  p->setParity(QSerialPort::NoParity);
  p->setStopBits(QSerialPort::OneStop);
  p->setFlowControl(QSerialPort::NoFlowControl);
  if (!p->open(QIODevice::ReadWrite)) return false;
  // A pseudo-terminal or an adapter without modem lines refuses these; the port still works.
  p->setDataTerminalReady(s.dtr);
  p->setRequestToSend(s.rts);
  // Drops the error a refused DTR or RTS call may have left, so a working port starts without one.
  p->clearError();
  return true;
}

void CallerIdPorts::announceOpen(int port) {
  status({"", comLine(port), callerid::DeviceText(kind_) + " 정상적으로 준비되었습니다."});
  // The greeting goes to the used ports open at this moment, not just to the one announced.
  if (kind_ == DeviceKind::CallstarBuffer) sendToUsedOpen(callerid::kCallstarCheck);
}

void CallerIdPorts::closeAll() {
  retry_.stop();
  lost_ = {};
  for (auto* p : ports_)
    if (p->isOpen()) p->close();
}

void CallerIdPorts::sendToUsedOpen(std::string_view bytes) {
  for (std::size_t i = 0; i < ports_.size(); ++i)
    if (used_[i] && ports_[i]->isOpen()) ports_[i]->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void CallerIdPorts::check() {
  switch (kind_) {
    case DeviceKind::Bureumi: sendToUsedOpen(callerid::kBureumiCheck); break;
    case DeviceKind::CallstarBuffer: sendToUsedOpen(callerid::kCallstarCheck); break;
    case DeviceKind::CallstarUsb: sendToUsedOpen(callerid::CallstarUsbCheck()); break;
    // Nothing is written for this kind; the receiver is armed instead.
    case DeviceKind::CallKeeper: receiver_.armCallKeeperCheck(); break;
    default: break;
  }
}

void CallerIdPorts::read(int port) {
  QSerialPort* p = ports_[static_cast<std::size_t>(port - 1)];
  const QByteArray data = p->readAll();
  // One reading of the clock serves both the parser and the alive line.
  const auto now = clock_::now();
  for (const FrameEvent& e : receiver_.feed(port, std::string_view(data.constData(), data.size()), now)) {
    switch (e.type) {
      case FrameEvent::Type::Call:
        if (onCall) onCall(e.call);
        break;
      case FrameEvent::Type::Send: sendToUsedOpen(e.bytes); break;
      case FrameEvent::Type::Alive: {
        const auto c = clock_::toCivil(now);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", c.hour, c.minute, c.second);
        status({"", std::string(" 현재시간: ") + clock, callerid::AliveDeviceLine(kind_, port),
                " 에서 정상적으로 동작하고 있습니다."});
        break;
      }
    }
  }
}

void CallerIdPorts::lost(int port) {
  const auto i = static_cast<std::size_t>(port - 1);
  // The error can be signalled again before the deferred close runs; the flag keeps it to one
  // message and one close.
  if (lost_[i]) return;
  lost_[i] = true;
  // Closing from inside the port's own signal is not safe; the port is closed once control returns.
  QTimer::singleShot(0, this, [this, i] {
    if (ports_[i]->isOpen()) ports_[i]->close();
  });
  status({"", comLine(port) + " 장치와의 연결이 끊어졌습니다. 5초마다 다시 연결합니다."});
  // A timer already running for another port keeps its beat; starting it again would put that
  // retry off.
  if (!retry_.isActive()) retry_.start();
}

void CallerIdPorts::retryLost() {
  bool waiting = false;
  for (int port = 1; port <= 5; ++port) {
    const auto i = static_cast<std::size_t>(port - 1);
    if (!lost_[i]) continue;
    if (ports_[i]->isOpen()) ports_[i]->close();
    if (used_[i] && open(port)) {
      lost_[i] = false;
      announceOpen(port);
    } else {
      // A port that failed again keeps its flag and the timer. An unused one does not count, so it
      // cannot keep the timer running.
      waiting = waiting || used_[i];
    }
  }
  if (!waiting) retry_.stop();
}
