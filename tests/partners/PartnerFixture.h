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
    // The direct-mail choice and the SMS consent come from the card's boxes where they can.
    const std::string mail = boxes.count("QMM39") ? boxes.at("QMM39") : "1";
    card.siteMail = mail == "1" || mail == "3";
    card.headMail = mail == "2" || mail == "3";
    card.sms = !boxes.count("QMM49") || boxes.at("QMM49") != "0";
    partners.append();
    partners::WritePartnerCard(partners, card, true);
    if (mail.size() != 1 || mail[0] < '0' || mail[0] > '3') partners.setString("QMM39", mail);
    if (boxes.count("QMM99")) partners.setString("QMM99", boxes.at("QMM99"));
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
