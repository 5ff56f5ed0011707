// The number-change routines: the dialogs, a busy cursor, and the renumbering run's progress window.
#include "base/ui/ChangeUniqueNo.h"

#include "base/ui/TFormChangeNo.h"
#include "base/ui/TFormChangeNoAuto.h"
#include "base/ui/TFormProgressTerm.h"
#include "xbase/Table.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <stdexcept>

namespace {

// Throws before any dialog opens. OnChangeDetail alone is enough only where detailAllowed is set,
// which the automatic run does not do.
void RequireCallback(const TLibProcChange& change, bool detailAllowed) {
  if (!change.Table || !change.EventTable) throw std::invalid_argument("고유번호 변경: 자료가 지정되지 않았습니다.");
  if (!change.OnChange && !(detailAllowed && change.OnChangeDetail))
    throw std::invalid_argument("고유번호 변경: 변경 후 처리가 지정되지 않았습니다.");
}

// Restoring in the destructor takes the wait cursor off even when the change throws.
struct BusyCursor {
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The run's progress window with its stop button; the run reads the stop request after each record.
class RunProgress : public RenumberProgress {
public:
  void start(const std::string& title, int position, int maximum) override {
    window_.SetTitle(QString::fromStdString(title));
    window_.SetMax(maximum);
    window_.SetCount(position);
    window_.show();
    window_.SetPosition(position);
  }
  void advance() override { window_.StepIt(); }
  bool stopRequested() override { return window_.cancelled(); }
  void hide() override { window_.hide(); }
  void letEventsThrough() override { QCoreApplication::processEvents(); }

private:
  TFormProgressTerm window_;
};

}  // namespace

bool ChangeUniqueNo(TLibProcChange& change, QWidget* owner) {
  RequireCallback(change, true);
  xb::Table& t = *change.Table;
  // Record number 0 means there is no current record to renumber.
  if (t.recNo() == 0) return false;
  // An extra field named by blanks alone counts as none.
  const bool withExtra = !change.ExtraField.empty() && change.ExtraField.find_first_not_of(' ') != std::string::npos;
  // The old values are read before the dialog is handed the table, so the change works from what
  // the record held at the start.
  const std::string oldNo = t.getString(change.KeyField);
  const std::string oldExtra = withExtra ? t.getString(change.ExtraField) : std::string();

  TFormChangeNo dialog(t, change.KeyField, oldNo, oldExtra, withExtra, owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Created only once the dialog has closed, so the wait cursor covers just the change itself.
  BusyCursor busy;
  // A following record number of 0 stands for not moving on.
  ApplyUniqueNoChange(change, dialog.currentRecno(), oldNo, oldExtra, dialog.newNo(), dialog.newExtra(),
                      dialog.moveToFollowing() ? dialog.followingRecno() : 0);
  return true;
}

bool ChangeUniqueNoAuto(TLibProcChange& change, QWidget* owner) {
  RequireCallback(change, false);
  xb::Table& t = *change.Table;
  if (t.recNo() == 0) return false;
  TFormChangeNoAuto dialog(t.getString(change.KeyField), owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The window stays unseen until the run calls start(), and goes away with this object on return
  // or on an exception.
  RunProgress progress;
  RenumberFrom(change, dialog.newNo(), progress);
  // True tells that the run was carried out and returned, not that it reached the last record: the
  // operator may have stopped it.
  return true;
}
