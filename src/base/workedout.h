// Fields a record type works out from others (an amount from a price and a quantity, a VAT from an amount, a
// deposit from a trade amount), saved over a row another workstation may have changed: such a field is never
// merged field by field. The fields it is worked out from are merged (and asked about where both desks changed
// one); the worked-out fields then follow the side whose inputs the merged row holds, and are worked out again
// by the record type's own rule when the merged inputs are no single side's. A worked-out value the operator
// typed over stands only beside the inputs it was typed for.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/rowsave.h"
#include "base/textwidth.h"
#include "xbase/Table.h"

struct WorkedOutRule {
  std::vector<std::string> inputs;   // the fields the rule reads
  std::vector<std::string> results;  // the fields it writes
  // The rule itself, on the merged row in edit state: the same function the window works the fields out by.
  std::function<void(xb::Table&)> workOut;
};

// One save's merge of the worked-out fields. Give SaveOverStored (AskOverStored, MergeAnswered ...) rule() and
// write(yourWrite) in place of the record type's rule and write; the object must outlive the save.
class WorkedOutMerge {
public:
  WorkedOutMerge(const RowSaveRule& base, WorkedOutRule worked, const RowAsRead& asRead)
      : state_(std::make_shared<State>()) {
    state_->worked = std::move(worked);
    state_->asRead = asRead;
    rule_ = base;
    for (const std::string& f : state_->worked.results)
      if (std::find(rule_.derived.begin(), rule_.derived.end(), f) == rule_.derived.end()) rule_.derived.push_back(f);
    const std::function<void(xb::Table&)> before = base.rederive;
    const std::shared_ptr<State> state = state_;
    rule_.rederive = [state, before](xb::Table& t) {
      state->settle(t);
      if (before) before(t);
    };
  }

  const RowSaveRule& rule() const { return rule_; }

  // The form's write, taking note of the row as stored (before it) and as this screen has it (after it).
  std::function<void(xb::Table&)> write(std::function<void(xb::Table&)> w) const {
    const std::shared_ptr<State> state = state_;
    return [state, w = std::move(w)](xb::Table& t) {
      state->stored = state->valuesOf(t);
      w(t);
      state->mine = state->valuesOf(t);
    };
  }

private:
  struct Values {
    std::vector<std::string> inputs, results, resultsRaw;
  };

  struct State {
    WorkedOutRule worked;
    RowAsRead asRead;
    Values stored, mine;

    // A value as compared: a number by its value (a blank amount is 0), a text by its bytes.
    static std::string key(const xb::Table& t, int i, std::string raw) {
      if (t.field(i).type != 'N') return raw;
      std::string v = TrimBlanks(raw);
      if (v.empty()) return "0";
      if (v.find('.') != std::string::npos) {
        while (!v.empty() && v.back() == '0') v.pop_back();
        if (!v.empty() && v.back() == '.') v.pop_back();
      }
      if (v == "-0" || v.empty()) v = "0";
      return v;
    }

    Values valuesOf(const xb::Table& t) const {
      Values v;
      for (const std::string& f : worked.inputs)
        if (const int i = t.fieldIndex(f); i >= 0) v.inputs.push_back(key(t, i, std::string(t.getRaw(i))));
      for (const std::string& f : worked.results)
        if (const int i = t.fieldIndex(f); i >= 0) {
          v.results.push_back(key(t, i, std::string(t.getRaw(i))));
          v.resultsRaw.emplace_back(t.getRaw(i));
        }
      return v;
    }

    void put(xb::Table& t, const std::vector<std::string>& raws) const {
      std::size_t k = 0;
      for (const std::string& f : worked.results)
        if (const int i = t.fieldIndex(f); i >= 0 && k < raws.size()) t.setRaw(i, raws[k++]);
    }

    void settle(xb::Table& t) const {
      const Values merged = valuesOf(t);
      const bool asMine = merged.inputs == mine.inputs, asStored = merged.inputs == stored.inputs;
      if (asMine && asStored) {
        // Nobody's merge moved an input away from either side: each worked-out field as a typed one, this
        // screen's where the operator changed it; worked out again if that leaves a mix of both sides.
        std::vector<std::string> raws = stored.resultsRaw, keys = stored.results;
        std::size_t k = 0;
        for (const std::string& f : worked.results) {
          const int i = t.fieldIndex(f);
          if (i < 0) continue;
          const bool readHere = static_cast<std::size_t>(i) < asRead.values.size();
          const std::string read = readHere ? key(t, i, asRead.values[static_cast<std::size_t>(i)]) : std::string();
          if (!readHere || mine.results[k] != read) {
            raws[k] = mine.resultsRaw[k];
            keys[k] = mine.results[k];
          }
          ++k;
        }
        put(t, raws);
        if (keys != mine.results && keys != stored.results && worked.workOut) worked.workOut(t);
      } else if (asMine) {
        put(t, mine.resultsRaw);
      } else if (asStored) {
        put(t, stored.resultsRaw);
      } else if (worked.workOut) {
        worked.workOut(t);
      }
    }
  };

  std::shared_ptr<State> state_;
  RowSaveRule rule_;
};
