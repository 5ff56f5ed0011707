// One Pellinor per user: a second start (the real program, as a child process) hands over and ends
// showing nothing while the first brings its call log forward; a name left by a crash does not block.
#include "app/pellinor/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/pellinor/uMainPellinor.h"
#include "callerid/ui/uQMCallerMain.h"
#include "support/CallerRows.h"

namespace {

QString uniqueName() { return QStringLiteral("pellinor-test-") + QUuid::createUuid().toString(QUuid::Id128); }

using SingleInstanceTest = CallerRowsFixture;

TEST_F(SingleInstanceTest, ASecondStartEndsAndTheFirstShowsItsCallLog) {
  const QString name = uniqueName();
  SingleInstance first;
  ASSERT_TRUE(first.listen(name));
  TFormMainPellinor w;
  first.setOnRequest([&w] { w.showCallLog(); });
  w.show();
  w.callerMain()->close();
  ASSERT_FALSE(w.callerMain()->isVisible());

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PELLINOR_INSTANCE"), name);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ORVANTA_PROGRAM_DIR"), QString::fromStdString(dir.path().string()));
  second.setProcessEnvironment(env);
  QSignalSpy finished(&second, &QProcess::finished);
  second.start(QStringLiteral(PELLINOR_EXE), {});
  ASSERT_TRUE(second.waitForStarted());
  // Only a guard against a hang: the second start waits at most a few seconds for the answer by itself.
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(w.callerMain()->isVisible());
  EXPECT_EQ(w.callerMain()->windowTitle(), QStringLiteral(" CID 수신내역"));
}

TEST_F(SingleInstanceTest, ANameLeftByACrashDoesNotBlockAStart) {
  const QString name = uniqueName();
  // What a killed instance leaves: the socket file, with nobody listening on it.
  const QByteArray path = QDir(QDir::tempPath()).filePath(name).toLocal8Bit();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(addr.sun_path));
  std::memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);

  EXPECT_FALSE(SingleInstance::handOver(name, 1000));
  SingleInstance instance;
  EXPECT_TRUE(instance.listen(name));
  EXPECT_TRUE(SingleInstance::handOver(name, 1000));
}

}  // namespace
