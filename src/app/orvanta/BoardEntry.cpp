// The order board's place in Orvanta: see BoardEntry.h.
#include "app/orvanta/BoardEntry.h"

#include <QEvent>

#include "base/ui/FormLayout.h"
#include "dispatch/ui/uHBDay.h"
#include "app/orvanta/uMainHB.h"

namespace {

// Closes the board (and with it its tables) before the main window's own close, which packs the board
// table only when no data set holds it.
class CloseBoardFirst : public QObject {
public:
  CloseBoardFirst(TFormMainHB* mainWindow, TFormHBDay* board) : QObject(mainWindow), board_(board) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && board_->isVisible()) board_->close();
    return QObject::eventFilter(watched, event);
  }

private:
  TFormHBDay* board_;
};

}  // namespace

TFormHBDay* InstallBoard(TFormMainHB& mainWindow) {
  auto* board = new TFormHBDay(&mainWindow);
  mainWindow.installEventFilter(new CloseBoardFirst(&mainWindow, board));
  mainWindow.setHandler(QStringLiteral("MenuKWDay"), [&mainWindow, board] {
    board->setCloseBoardRange([&mainWindow](const std::string& mode, const std::string& from, const std::string& to) {
      mainWindow.CloseBoardRange(mode, from, to);
    });
    ShowForward(board);
  });
  return board;
}
