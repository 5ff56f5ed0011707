// The board settings dialog " 환경설정(운행일보)": how the order form leads, network refresh, route fares
// and their learning, fixed origin and base fare, and the customer and driver SMS templates.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QRadioButton>

#include "dispatch/BoardSettings.h"

class QCheckBox;
class QRadioButton;
class TxEdit;
class FormLayout;

class TFormHBDaySet : public QDialog {
public:
  explicit TFormHBDaySet(QWidget* parent = nullptr);

  // The settings as the controls hold them (keys without a control as they were read).
  TKWSet values() const;

  // "저장[F12]": writes the settings and closes with OK; settings that cannot be stored are reported
  // and the dialog stays open.
  bool save();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void load();

  FormLayout* layout_;
  TKWSet loaded_;
  QCheckBox* firstOk_;
  QCheckBox* hisOn_;
  QCheckBox* dupeOn_;
  QCheckBox* netOk_;
  QCheckBox* goMemo_;
  QCheckBox* isCost_;
  QCheckBox* fromOk_;
  TxEdit* from_;
  QCheckBox* baseOk_;
  TxEdit* base_;
  QRadioButton* isKnow_[3];
  QCheckBox* gMessageOk_;
  TxEdit* gMessage_;
  QCheckBox* gPhoneOk_;
  QCheckBox* bMessageOk_;
  TxEdit* bMessage_;
};
