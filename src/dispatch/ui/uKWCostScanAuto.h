// The route-fare lookup " 구간요금 테이블검색": an origin and a destination give the route's distance, time
// and fare in either direction, and a new fare typed there is written at once to every direction stored.
// Non-modal, with a route-fare data set of its own while it is shown.
#pragma once

#include <QWidget>
#include <QLabel>
#include <string>

#include "xbase/Table.h"

class QLabel;
class TxEdit;

class TFormKWCostScanAuto : public QWidget {
public:
  explicit TFormKWCostScanAuto(QWidget* parent = nullptr);
  ~TFormKWCostScanAuto() override;

  // The caller's default origin (board settings KWS_FromOk and KWS_From); kept until set again.
  void presetOrigin(bool use, const std::string& origin);

  void lookUp();        // leaving the destination
  void writeNewFare();  // leaving the new fare
  void pickOrigin(const std::string& startText);
  void pickDestination(const std::string& startText);

  TxEdit* origin() const { return origin_; }
  TxEdit* destination() const { return destination_; }
  TxEdit* distance() const { return distance_; }
  TxEdit* minutes() const { return minutes_; }
  TxEdit* fare() const { return fare_; }
  TxEdit* newFare() const { return newFare_; }
  QLabel* resultLine() const { return result_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  xb::Table fares_;
  bool useOrigin_ = false;
  std::string presetOrigin_;
  TxEdit *origin_, *destination_, *distance_, *minutes_, *fare_, *newFare_;
  QLabel* result_;
};
