// The list of every issued company-document line " 전체발행내역": each line of FXDOCLST.DBF with its
// company's name, the delete of a line, the order, the renumbering of the document numbers and the two
// issue lists (by period, by company). The company register shows it modally.
#pragma once

#include <filesystem>

#include "base/ui/FormFrame.h"
#include "xbase/Table.h"

class FunctionKeys;
class RegisterGrid;

class TFormSGList : public DialogFrame {
public:
  explicit TFormSGList(QWidget* parent = nullptr);
  ~TFormSGList() override;

  void deleteLine();
  void sortOrder();
  void renumber();
  void periodList();
  void companyList();

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& lines() { return lines_; }

  static constexpr const char* kLayoutKey = "SGList";

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  std::string companyName();
  void reload();
  std::filesystem::path folder_;
  xb::Table companies_, lines_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
};
