// The order form " 접수내역": who orders (the customer block), what is to be carried from where to where at
// which fare (the order block), the customer's past runs and memo; F12 saves the order, F4 abandons it.
// Several forms may be open at once, each on its own data sets; OrderFormDirectory keeps them by name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/FormFrame.h"
#include "dispatch/BoardSettings.h"
#include "dispatch/OrderFormRules.h"
#include "dispatch/OrderSave.h"
#include "xbase/Table.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TxEdit;

class TFormHBDayMenu : public WindowFrame {
  Q_OBJECT
public:
  explicit TFormHBDayMenu(QWidget* parent = nullptr);
  ~TFormHBDayMenu() override;

  // Set by the opener before the form is shown.
  void setInputs(const dispatch::OrderFormInputs& inputs) { inputs_ = inputs; }
  const dispatch::OrderFormInputs& inputs() const { return inputs_; }
  // The mode as it stands (a call already on the board, a vanished order or a chosen duplicate change it).
  const dispatch::OrderFormMode& mode() const { return mode_; }

  // The boxes as shown, as the save reads them.
  dispatch::OrderFormValues values() const;

  // F12: saves the order; true, and the form closes, only when the save went through. A save that stops
  // (message shown) or fails leaves the form open with everything typed; rows it did write are rewritten,
  // not added again, by the next F12.
  bool save();
  // F4: asks, and closes without saving on yes.
  void cancelOrder();

signals:
  // A save went through: the board shows the order (moving to it when `newOrder`).
  void orderSaved(const QString& orderNo, bool newOrder);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // One typed box of the form: see the table in the source.
  struct BoxField;
  static const std::vector<BoxField>& boxFields();
  const BoxField* fieldOf(const TxEdit* box) const;
  TxEdit* boxOf(const std::string& field) const;

  void openTables();
  void closeTables();
  void load();
  void showValues(const dispatch::OrderFormValues& v);
  void showOrderBlock(const dispatch::OrderFormValues& v);
  void showRouteMode();
  void showDuplicateMode();
  void markCallerBox(int box);
  bool enterPressed(TxEdit* box);
  // Enter in the postal-code or the district box: the address lookup; true when it filled the boxes.
  bool lookUpAddress(TxEdit* box);
  // The pickers behind the starred captions: a phrase list or the calendar fills the box.
  void pickPhrase(TxEdit* box, const char* code);
  void pickDate(TxEdit* box);
  void checkDuplicate(TxEdit* box);
  void lookUpFare();
  // The route pick lists (fare mode "AUTO"): the chosen name replaces the box, then the fare is looked up.
  void pickRoute(bool destination, const std::string& startText);
  void fareTotal();
  void copyRoute(QListWidgetItem* item);
  void goToMemo();
  void roadNameClicked();
  void telephoneEntered(TxEdit* box);
  void telephoneLeft(TxEdit* box);
  void setResultLine(const QString& text);
  void adoptStoredRows(const dispatch::OrderSaveResult& stored);
  void showChangesElsewhere(const dispatch::BoardRecord& stored, const std::vector<dispatch::OrderFieldChange>& changes);

  dispatch::OrderFormInputs inputs_;
  dispatch::OrderFormMode mode_;
  TKWSet settings_;
  dispatch::LoadedOrderForm loaded_;
  bool loadedOnce_ = false;

  xb::Table customers_, board_, fares_, history_;
  std::unique_ptr<dispatch::OrderTables> tables_;

  QGroupBox* customerGroup_;
  QGroupBox* orderGroup_;
  TxEdit *name_, *info_, *category_, *number_, *registered_;
  TxEdit *postCode_, *district_, *detail_;
  QCheckBox *zipSkip_, *roadName_;
  TxEdit *phone_, *mobile_, *phone1_, *phone2_, *phone3_;
  TxEdit *note1_, *note2_, *memberNo_;
  TxEdit *departDate_, *departTime_, *origin_, *destination_;
  TxEdit *baseFare_, *extraFare_, *fare_, *cargo_, *vehicleType_, *tonnage_, *arrivalDue_;
  TxEdit *receivedTime_, *receivedDate_;
  QRadioButton *departNow_, *reservation_;
  QPushButton* originCaption_;
  QPushButton* destinationCaption_;
  QLabel* resultLine_;
  QListWidget* history_list_;
  QPlainTextEdit* memo_;
  QPushButton* saveButton_;
  QPushButton* cancelButton_;
};
