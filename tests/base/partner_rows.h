// A few partner rows (QMC.DBF, numbered in QMM05) for the marking and renumbering tests.
#pragma once

#include "base/openers.h"
#include "base/renumbering.h"
#include "support/DataFolderFixture.h"
#include "xbase/Table.h"

#include <string>
#include <vector>

class PartnerRowsFixture : public DataFolderFixture {
protected:
  void SetUp() override {
    DataFolderFixture::SetUp();
    OpenPartnerTable(dir.path(), partners, false);
    OpenEventLogTable(dir.path(), events, false);
  }
  void TearDown() override {
    partners.close();
    events.close();
    DataFolderFixture::TearDown();
  }

  // Appends partners with these numbers and names, then orders the table by number.
  void addPartners(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [number, name] : rows) {
      partners.append();
      partners.setString("QMM05", UniqueNoText(number));
      partners.setString("QMM01", name);
      partners.post();
    }
    partners.commit();
    partners.setIndexOrder("QMM05");
  }

  // The trimmed numbers in the current order.
  std::vector<std::string> numbers() {
    const std::uint32_t at = partners.recNo();
    std::vector<std::string> out;
    for (partners.first(); !partners.eof(); partners.next()) {
      std::string n = partners.getString("QMM05");
      out.push_back(n.erase(0, n.find_first_not_of(' ')));
    }
    partners.go(at);
    return out;
  }

  bool seekNumber(const std::string& number) {
    return partners.seek(UniqueNoText(number)) && !partners.eof();
  }

  // Every change-log row as "kind action before>after", trimmed.
  std::vector<std::string> logRows() {
    std::vector<std::string> out;
    events.refresh();
    events.setIndexOrder(0);
    for (events.first(); !events.eof(); events.next()) {
      auto t = [&](const char* f) {
        std::string s = events.getString(f);
        return s.erase(0, s.find_first_not_of(' '));
      };
      out.push_back(t("QMEVENT03") + " " + t("QMEVENT04") + " " + t("QMEVENT05") + ">" + t("QMEVENT06"));
    }
    return out;
  }

  xb::Table partners;
  xb::Table events;
};
