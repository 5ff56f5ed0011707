// What the partner list tests share: a data folder with the partner table open, partners written the way
// the card writes them (keys included), and the print set-up answered by the test.
#pragma once

#include "base/openers.h"
#include "dispatch/DispatchTables.h"
#include "partners/PartnerCard.h"
#include "print/TxPrtOn.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <map>
#include <string>

class PartnerFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    dispatch::registerTables();
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), partners, false);
    partners.setIndexOrder("QMM05");
    previousDialog = SetPrintSetupDialog([this](TxPrtOn& p, const std::string&) {
      ++dialogShown;
      p.Target = target;
      if (!rangeChoice.empty()) p.RangeChoice = rangeChoice;
      p.TextFileName = (dir / "out.txt").string();
      p.ApplyGeometry(ComputePageGeometry(6744, 4676, 600, 600, 8, 12));
    });
  }
  void TearDown() override { SetPrintSetupDialog(previousDialog); }

  // A partner as the card saves it: the given boxes, SMS on, the direct-mail choice "1".
  std::uint32_t add(const std::string& number, const std::string& name,
                    const std::map<std::string, std::string>& boxes = {}) {
    partners::PartnerCard card = partners::NewPartnerCard(1);
    card[partners::qmc::number] = partners::AlignPartnerNumber(number);
    card[partners::qmc::name] = name;
    for (const auto& [field, value] : boxes) card[field] = value;
    partners.append();
    partners::WritePartnerCard(partners, card, true);
    for (const auto& [field, value] : boxes)
      if (field == "QMM39" || field == "QMM49" || field == "QMM99") partners.setString(field, value);
    partners.post();
    partners.commit();
    return partners.recNo();
  }

  xb::Table partners;
  std::string target = "TXT";
  std::string rangeChoice;
  int dialogShown = 0;
  PrintSetupDialog previousDialog;
};
