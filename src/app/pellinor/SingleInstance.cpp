// One Pellinor per user: see SingleInstance.h.
#include "app/pellinor/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

QString SingleInstance::serverName() {
  const QString chosen = qEnvironmentVariable("PELLINOR_INSTANCE");
  if (!chosen.isEmpty()) return chosen;
  return QStringLiteral("Pellinor-%1").arg(static_cast<qulonglong>(getuid()));
}

bool SingleInstance::handOver(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRequest);
  socket.flush();
  socket.waitForBytesWritten(timeoutMs);
  // The running instance answers once it has come forward; a busy one that does not answer in time still
  // runs, so this start ends all the same.
  socket.waitForReadyRead(timeoutMs);
  socket.disconnectFromServer();
  return true;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        socket->readAll();
        if (onRequest_) onRequest_();
        socket->write(kAnswer);
        socket->flush();
      });
    }
  });
}

bool SingleInstance::listen(const QString& name) {
  if (server_->listen(name)) return true;
  // Only reached after handOver found nobody answering: the name is a crashed instance's leftover.
  QLocalServer::removeServer(name);
  return server_->listen(name);
}
