// One Pellinor per user: the first start listens on a local socket named for the user; a later start
// hands over a fixed text, waits for the answer and ends without a window.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
public:
  // The text a later start sends, and the running instance's answer.
  static constexpr const char* kRequest = "0001";
  static constexpr const char* kAnswer = "OK";

  // "Pellinor-" + the user's id; PELLINOR_INSTANCE names another (tests, side-by-side installations).
  static QString serverName();

  // True when a running instance took the request (this start should end). A name left behind by a
  // crashed instance answers nothing and does not count.
  static bool handOver(const QString& name, int timeoutMs = 4000);

  explicit SingleInstance(QObject* parent = nullptr);
  // Listens under the name, taking it over from a crashed instance. False when it cannot.
  bool listen(const QString& name);
  // What the running instance does when a later start asks: bring itself forward.
  void setOnRequest(std::function<void()> onRequest) { onRequest_ = std::move(onRequest); }

private:
  QLocalServer* server_;
  std::function<void()> onRequest_;
};
