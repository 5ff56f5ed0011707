// The company register " 세금계산서/거래명세서 (업체정보)": the companies that tax invoices and transaction
// statements are issued to, a grid over a side panel of one company with its memo, the import of a
// partner, and the document window of the chosen company. Created once at program start, it stays on top.
// The rules live in tax/CompanyDocTables; states, grid and keys are the registers' shared pattern.
#pragma once

#include <QWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "tax/CompanyDocTables.h"
#include "xbase/Table.h"

class FunctionKeys;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class RegisterGrid;
class TxEdit;

// A company taken over from the partner register. The partner search fills the number, representative,
// name and both address lines (`allFields` false: the rest of the panel is kept); a provider routine
// fills all eight.
// The partner's own texts; its registration number, 업태 and 종목 come from its registration row.
struct PartnerCompany {
  std::string number, representative, name, address1, address2;
};

// The hand-over to the partner quick search: true with a partner chosen.
struct PartnerCompanySearch : std::function<bool(QWidget* owner, PartnerCompany& chosen)> {
  using std::function<bool(QWidget*, PartnerCompany&)>::function;
};

class TFormSGMain : public WindowFrame {
public:
  explicit TFormSGMain(QWidget* parent = nullptr);
  ~TFormSGMain() override;

  // The partner import: on by default whenever the partner search is installed; a provider, when set,
  // replaces the search.
  void setPartnerImport(bool on);
  void setPartnerProvider(std::function<bool(PartnerCompany&)> provider) { provider_ = std::move(provider); }

  void newCompany();
  void changeCompany();
  void deleteCompany();
  void findCompany();
  void sortOrder();
  void openDocuments();
  void openList();
  void importPartner();
  void saveCompany();
  void cancelOrClose();

  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(const std::string& field) const;
  QPlainTextEdit* memo() const { return memo_; }
  QLabel* bizNoLabel() const { return bizNoLabel_; }
  xb::Table& companies() { return companies_; }

  static constexpr const char* kLayoutKey = "SGMain";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void enter(CardState::State state);
  void displayCompany();
  void leaveNumber();
  void checkBizNo();
  void updateKeys();
  std::filesystem::path folder_;
  xb::Table companies_;
  QGroupBox* panel_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  QLabel* bizNoLabel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  bool partnerImport_ = false;
  std::function<bool(PartnerCompany&)> provider_;
  std::uint32_t editing_ = 0;  // the record a change writes back to
  std::string editingNumber_;  // the number its lines carry
  // The company as the panel shows it, from the moment it shows it: the row a change is written over, and
  // the value a box the operator left as shown stands for.
  RowAsRead asRead_;
  tax::CompanyRecord shown_;
  QString shownMemo_;
};
