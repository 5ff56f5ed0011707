// The driver picker " 기사님 선택": the drivers not on leave, searched by number, name, telephone or plate.
// Callers set a start text, show it modally and, on OK, read the chosen driver. It can also add a driver
// and select them at once (F5), and add, change or delete drivers from its pop-up menu.
#pragma once

#include <cstdint>
#include <string>

#include "base/ui/SearchPickDialog.h"
#include "xbase/Table.h"

// The picker's own data set, made before the dialog that shows it.
struct DriverPickerTable {
  xb::Table drivers;
};

class TFormHBDriverTable : private DriverPickerTable, public SearchPickDialog {
public:
  explicit TFormHBDriverTable(const QString& startText = {}, QWidget* parent = nullptr);
  ~TFormHBDriverTable() override;

  // The chosen driver: name as stored (callers trim it), mobile and record number (0: none).
  struct Choice {
    std::string name, mobile;
    std::uint32_t recno = 0;
  };
  const Choice& choice() const { return choice_; }

  // "신규등록하고 선택[F5]": the add dialog in mode "SEL"; its OK is the picker's choice. Cancelled, the
  // picker stays open and chooses nothing.
  void addAndSelect();
  // The pop-up entries: add, change, delete.
  void addDriver();
  void changeDriver();
  void deleteDriver();

  static constexpr const char* kLayoutKey = "HBDriverTableX2";

protected:
  void done(int result) override;

private:
  void showMenu(const QPoint& at);
  Choice choice_;
  bool closed_ = false;
};

// Registers the driver list as the directory's driver picker, for the board's dialogs and the run lists.
void InstallDriverPicker();
