// The route generation dialog " 구간자료(자동생성)": the regions to take destinations from, the merge
// option and the origin; its run shows the two progress windows. The rules live in dispatch/RouteGeneration.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QPushButton>
#include <filesystem>
#include <vector>

#include "dispatch/RouteGeneration.h"
#include "xbase/Table.h"

class QCheckBox;
class QPushButton;
class TxEdit;

class TFormKWCostAutoMake : public QDialog {
public:
  explicit TFormKWCostAutoMake(QWidget* parent = nullptr);
  ~TFormKWCostAutoMake() override;

  // "자동생성[F12]": refuses a blank origin (focus on it, the dialog stays); otherwise runs, keeps the
  // origin and closes with OK, also after a cancel.
  void run();
  // What the boxes choose now.
  dispatch::GenerationChoice choice() const;
  // The outcome of the last run.
  const dispatch::GenerationResult& outcome() const { return result_; }

  const std::vector<QCheckBox*>& provinceBoxes() const { return provinces_; }
  const std::vector<QCheckBox*>& cityBoxes() const { return cities_; }
  QPushButton* wholeGyeonggi() const { return whole_; }
  QCheckBox* mergeBox() const { return merge_; }
  TxEdit* origin() const { return origin_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int code) override;

private:
  std::filesystem::path folder_;
  xb::Table postcodes_, fares_;
  std::vector<QCheckBox*> provinces_, cities_;
  QPushButton* whole_ = nullptr;
  QCheckBox* merge_ = nullptr;
  TxEdit* origin_ = nullptr;
  dispatch::GenerationResult result_;
};
