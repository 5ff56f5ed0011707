// The partner register list " 업체자료 관리대장": the whole partner table as a grid for work on many partners
// at once — marking by hand and by conditions, card and list prints, group SMS and e-mail, spreadsheet
// export and import, renumbering with its cascade into the side tables and files, deletion, and the way to
// the card.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

class FunctionKeys;
class QLabel;
class RegisterGrid;
class TFormCorpMain;
class TFormQMMemoScan;

class TFormCorpRep : public WindowFrame {
public:
  explicit TFormCorpRep(QWidget* parent = nullptr);

  // The partner card the list hands a partner to (F7, double click); the program sets it at start.
  void setCard(std::function<TFormCorpMain*()> card) { card_ = std::move(card); }
  // The memo search window of the program (made at start), shown for the partners' memos.
  void setMemoSearch(TFormQMMemoScan* memoSearch) { memoSearch_ = memoSearch; }
  void showMemoSearch();

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& partners() { return partners_; }
  const std::string& MarkCode() const { return markCode_; }
  int MarkCount() const { return markCount_; }
  int ScopeCount() const { return scopeCount_; }

  // The actions behind the keys and the pop-up menu.
  void toggleMark();
  void markByConditions(const std::string& scopeFilter);
  void liftFilter();
  void printCards();
  void printList();
  void sendSms();
  void printLabels();
  void sendMail();
  void exportSheet();
  void importSheet();
  void deleteCurrent();
  void ChangeNumber(bool automatic);
  void openCard();
  // Brings partner `partnerNo` up in the card for `caller` (the list, or the memo search's results).
  void openCardOn(QWidget* caller, const std::string& partnerNo);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Runs `work` over the working set (the marked partners when there are any), then puts the view back.
  template <class Work>
  void withWorkingSet(Work work);
  void ShowRecordPosition();
  void refresh();
  void closeTables();

  xb::Table partners_, events_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::function<TFormCorpMain*()> card_;
  TFormQMMemoScan* memoSearch_ = nullptr;
  std::string markCode_ = "0000";
  int markCount_ = 0;
  int scopeCount_ = 0;
  std::string scopeFilter_;
};
