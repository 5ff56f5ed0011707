// Orvanta, the operator's program: program start.
#include "base/ui/Application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
  Application app(argc, argv, QStringLiteral("Orvanta"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Orvanta"));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
