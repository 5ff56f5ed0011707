// Stress run of the electronic-issue sending run with several workstations on one data folder: in each
// round a fresh queue of documents is sent by several child processes at once, each with its own tables,
// to the fake service keeping its own book of registered keys; some children are SIGKILLed at a random
// moment. A last run then finishes the round's queue, as the next run of a workstation would. Counted: the
// documents the service took a registration of more than once (must be 0), and the documents left unsent
// after the last run (must be 0).
// Usage: etax_stress [--workers N] [--documents N] [--rounds N] [--killed N] [--seed N]
//        (defaults 4 workers, 40 documents, 5 rounds, 2 of the workers killed each round)
// Exit code 0 when nothing was registered twice and nothing was left.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/setup/DataFolderSetup.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/textwidth.h"
#include "tax/ETaxIssue.h"
#include "tax/ETaxService.h"
#include "tax/FakeETaxService.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

namespace fs = std::filesystem;
using namespace tax;

namespace {

int option(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

std::vector<std::uint32_t> addDocuments(const fs::path& dir, int round, int n) {
  xb::Table h;
  OpenTaxInvoiceTable(dir, h, true);
  std::vector<std::uint32_t> out;
  for (int i = 1; i <= n; ++i) {
    TaxRecord r;
    char number[32];
    std::snprintf(number, sizeof number, "%04d-%05d", round, i);
    r.number = number;
    r.issueDate = "2024.05.15";
    r.bizNo = "220-81-12345";
    r.firm = "한빛상사";
    r.issueKind = kIssueReceipt;
    r.payment = "현금";
    r.state = kStatePlanned;
    r.supply = 10000;
    r.vat = 1000;
    r.total = 11000;
    h.append();
    r.write(h);
    h.post();
    out.push_back(h.recNo());
  }
  h.commit();
  return out;
}

SendRunResult sendAll(const fs::path& dir, const std::vector<std::uint32_t>& recnos) {
  xb::Table h, l;
  OpenTaxInvoiceTable(dir, h, true);
  OpenTaxInvoiceItemTable(dir, l, true);
  ETaxIssuer issuer(dir, TSGSet{}, dir / "DOC", {});
  return SendQueuedDocuments(h, l, recnos, issuer);
}

}  // namespace

int main(int argc, char** argv) {
  const int workers = option(argc, argv, "--workers", 4);
  const int documents = option(argc, argv, "--documents", 40);
  const int rounds = option(argc, argv, "--rounds", 5);
  const int killed = std::min(workers, option(argc, argv, "--killed", 2));
  std::mt19937 rng(static_cast<unsigned>(option(argc, argv, "--seed", static_cast<int>(::getpid()))));

  const fs::path dir = fs::temp_directory_path() / ("etax-stress-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  paths::setProgramDir(dir);
  CreateDataFolder(dir);
  registerTables();
  FakeETaxService fake(dir / "fake");
  if (fake.url().empty()) {
    std::fprintf(stderr, "the fake service did not start\n");
    return 2;
  }
  // A registration takes a few milliseconds, as the real service's does.
  fake.script({{"CheckMgtNumIsExists", "REGISTRY", ""}, {"RegistTaxInvoice", "REGISTRY", "5"}});
  const fs::path settings = ETaxSettingsFile(dir);
  ini::writeString(settings, kETaxSection, "URL", fake.url());
  ini::writeString(settings, kETaxSection, "NS", "http://ws.test/");
  ini::writeString(settings, kETaxSection, "NO", "123-45-67890");

  int kills = 0, left = 0, busy = 0, halfSent = 0;
  long roundMs = 10L * documents;
  std::map<std::string, std::string> linkedKey;  // document number -> the key its row holds
  for (int round = 1; round <= rounds; ++round) {
    const std::vector<std::uint32_t> recnos = addDocuments(dir, round, documents);
    std::vector<pid_t> children;
    const auto started = std::chrono::steady_clock::now();
    for (int w = 0; w < workers; ++w) {
      const pid_t pid = fork();
      if (pid == 0) {
        // Each workstation walks the queue from its own end of it, as the register's marks and scopes let.
        std::vector<std::uint32_t> mine = recnos;
        if (w % 2 == 1) std::reverse(mine.begin(), mine.end());
        try {
          sendAll(dir, mine);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "worker %d: %s\n", w, e.what());
          _exit(1);
        }
        _exit(0);
      }
      children.push_back(pid);
    }
    std::vector<int> order(workers);
    for (int w = 0; w < workers; ++w) order[w] = w;
    std::shuffle(order.begin(), order.end(), rng);
    // The kills land anywhere in the round: its length is that of the last round (a first guess before).
    std::vector<long> at;
    for (int k = 0; k < killed; ++k) at.push_back(static_cast<long>(rng() % static_cast<unsigned>(roundMs)));
    std::sort(at.begin(), at.end());
    for (int k = 0; k < killed; ++k) {
      std::this_thread::sleep_until(started + std::chrono::milliseconds(at[static_cast<std::size_t>(k)]));
      if (kill(children[order[k]], SIGKILL) == 0) ++kills;
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    roundMs = std::max<long>(50, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started).count());
    {
      xb::Table h;
      OpenTaxInvoiceTable(dir, h, false);
      for (std::uint32_t r : recnos) {
        h.go(r);
        if (TaxRecord::read(h).state == kStateSending) ++halfSent;
      }
    }
    // The next run of any workstation finishes what the killed ones left.
    const SendRunResult last = sendAll(dir, recnos);
    busy += last.busy;
    xb::Table h;
    OpenTaxInvoiceTable(dir, h, false);
    for (std::uint32_t r : recnos) {
      h.go(r);
      const TaxRecord row = TaxRecord::read(h);
      if (row.state != kStateLinked) ++left;
      linkedKey[TrimBlanks(row.number)] = TrimBlanks(row.linkKey);
    }
  }

  std::map<std::string, int> registered;
  std::map<std::string, std::string> registeredKey;
  std::ifstream in(dir / "fake" / "registered.txt");
  for (std::string line; std::getline(in, line);) {
    const std::string doc = line.substr(0, line.find('\t'));
    ++registered[doc];
    registeredKey[doc] = line.substr(line.find('\t') + 1);
  }
  int foundRegistered = 0;
  std::ifstream taken(dir / "fake" / "taken.txt");
  for (std::string line; std::getline(taken, line);) ++foundRegistered;
  // A row must hold the key the service registered its own document under.
  int wrongKey = 0;
  for (const auto& [doc, key] : linkedKey)
    if (registeredKey[doc] != key) ++wrongKey;
  int twice = 0;
  for (const auto& [doc, n] : registered)
    if (n > 1) ++twice;
  std::printf("e-tax sending: %d workers, %d rounds of %d documents, %d workers killed\n", workers, rounds, documents,
              kills);
  std::printf("  documents registered: %zu of %d\n", registered.size(), rounds * documents);
  std::printf("  registered twice: %d\n", twice);
  std::printf("  left half sent by a killed workstation at the round's end: %d\n", halfSent);
  std::printf("  half-sent documents a later check found registered (not sent again): %d\n", foundRegistered);
  std::printf("  left unsent after the next run: %d (claims still held: %d)\n", left, busy);
  std::printf("  rows holding a key the service registered for another document: %d\n", wrongKey);
  fake.script({});
  std::error_code ec;
  fs::remove_all(dir, ec);
  return twice == 0 && left == 0 && wrongKey == 0 ? 0 : 1;
}
