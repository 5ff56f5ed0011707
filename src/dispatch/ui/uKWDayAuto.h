// The route pick lists " 출발지선택" (one row per origin) and " 도착지선택" (destinations of the origins that
// hold a text), used by the order form and the route-fare lookup. Enter or a double click chooses, Esc
// cancels.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "dispatch/RouteFares.h"
#include "xbase/Table.h"

class RegisterGrid;

class RoutePickList : public QDialog {
public:
  RegisterGrid* grid() const { return grid_; }
  // Picks the current row and closes with OK; nothing while the list is empty.
  void choose();
  std::uint32_t chosenRecno() const { return recno_; }

protected:
  RoutePickList(const char* objectName, const char* caption, const char* layoutKey, bool withFare,
                const dispatch::PickQuery& query, QWidget* parent);
  ~RoutePickList() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  xb::Table fares_;
  std::uint32_t recno_ = 0;
  std::string chosenText_;

private:
  RegisterGrid* grid_ = nullptr;
  bool destinations_ = false;
};

class TFormKWDayAutoFrom : public RoutePickList {
public:
  explicit TFormKWDayAutoFrom(const std::string& startText, QWidget* parent = nullptr);
  // The chosen origin, trimmed.
  std::string origin() const { return chosenText_; }
};

class TFormKWDayAutoTo : public RoutePickList {
public:
  TFormKWDayAutoTo(const std::string& origin, const std::string& startText, QWidget* parent = nullptr);
  // The chosen destination as stored (blank-padded to the field's width).
  std::string destination() const { return chosenText_; }
};
