// The order form: see uHBDayMenu.h. Loading and saving are done by OrderFormRules and OrderSave; the form
// shows, collects and calls.
#include "dispatch/ui/uHBDayMenu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <exception>

#include "base/MessageBox.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TxEdit.h"
#include "base/ui/WindowsColor.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/ui/OrderFormDirectory.h"

namespace {

constexpr quint32 kNewCustomerColor = 15461355;
constexpr quint32 kCallerBoxColor = 16311512;
constexpr const char* kSection = "KWDayMenu";

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QString& s) { return s.toStdString(); }
std::string trimmedText(const TxEdit* e) { return str(e->text().trimmed()); }

TFormHBDayMenu::DuplicatePicker& duplicatePicker() {
  static TFormHBDayMenu::DuplicatePicker picker;
  return picker;
}

// A caption whose click opens a dialog; the dialogs it opens come with their own windows, so until a
// caption has one it stays disabled.
QPushButton* dialogCaption(QWidget* parent, const QString& text, const char* name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFlat(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(false);
  return b;
}

}  // namespace

TFormHBDayMenu::TFormHBDayMenu(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromLatin1(dispatch::kNewOrderFormName));
  setWindowTitle(QStringLiteral(" 접수내역"));
  layout_ = FormLayout::install(this, kSection, 140, 110);

  // Boxes are made in the order Enter walks them.
  auto edit = [this](QWidget* parent, const char* name, int maxLength, const char* format = "") {
    auto* e = new TxEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (*format) e->setTextFormat(QString::fromUtf8(format));
    if (maxLength) e->setMaxLength(maxLength);
    e->installEventFilter(this);
    return e;
  };
  auto caption = [](QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto row = [](std::initializer_list<QWidget*> widgets) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets) r->addWidget(w);
    r->addStretch();
    return r;
  };

  // The customer block.
  customerGroup_ = new QGroupBox(QStringLiteral(" 고객정보 "), this);
  customerGroup_->setObjectName(QStringLiteral("GroupCustomer"));
  nameCaption_ = caption(customerGroup_, QStringLiteral("고객성명"), "LabelQMM01");
  name_ = edit(customerGroup_, "EditQMM01", 26);
  infoCaption_ = caption(customerGroup_, QStringLiteral("고객정보"), "LabelQMM02");
  info_ = edit(customerGroup_, "EditQMM02", 26);
  auto* categoryCaption = dialogCaption(customerGroup_, QStringLiteral("*고객분류"), "LabelQMM04");
  category_ = edit(customerGroup_, "EditQMM04", 10);
  auto* numberCaption = caption(customerGroup_, QStringLiteral("고객번호"));
  number_ = edit(customerGroup_, "EditQMM05", 10);
  auto* registeredCaption = dialogCaption(customerGroup_, QStringLiteral("*등록일자"), "LabelQMM07");
  registered_ = edit(customerGroup_, "EditQMM07", 0, "9999.99.99");
  auto* addressCaption = caption(customerGroup_, QStringLiteral("주    소"));
  postCode_ = edit(customerGroup_, "EditQMM21", 0, "###-###");
  district_ = edit(customerGroup_, "EditQMM22", 40);
  detail_ = edit(customerGroup_, "EditQMM23", 50);
  zipSkip_ = new QCheckBox(QStringLiteral("우편생략"), customerGroup_);
  zipSkip_->setObjectName(QStringLiteral("CheckZipSkip"));
  roadName_ = new QCheckBox(QStringLiteral("도로명"), customerGroup_);
  roadName_->setObjectName(QStringLiteral("CheckRoadName"));
  for (QCheckBox* b : {zipSkip_, roadName_}) b->setFocusPolicy(Qt::NoFocus);
  phoneCaption_ = caption(customerGroup_, QStringLiteral("전화번호"), "LabelQMM27");
  phone_ = edit(customerGroup_, "EditQMM27", 0, "####-#########");
  mobileCaption_ = caption(customerGroup_, QStringLiteral("휴 대 폰"), "LabelQMM12");
  mobile_ = edit(customerGroup_, "EditQMM12", 0, "###-##########");
  otherPhoneCaption_ = caption(customerGroup_, QStringLiteral("기타전화"), "LabelQMM28");
  phone1_ = edit(customerGroup_, "EditQMM28", 14);
  phone2_ = edit(customerGroup_, "EditQMM34", 14);
  phone3_ = edit(customerGroup_, "EditQMM35", 14);
  auto* noteCaption = caption(customerGroup_, QStringLiteral("기타사항"));
  note1_ = edit(customerGroup_, "EditKWM01", 40);
  note2_ = edit(customerGroup_, "EditKWM02", 40);
  auto* memberCaption = caption(customerGroup_, QStringLiteral("회원번호"));
  memberNo_ = edit(customerGroup_, "EditKWM05", 14);

  for (TxEdit* e : {name_, info_}) e->setMinimumWidth(190);
  for (TxEdit* e : {district_, detail_}) e->setMinimumWidth(230);
  for (TxEdit* e : {note1_, note2_}) e->setMinimumWidth(260);
  auto* customerLayout = new QVBoxLayout(customerGroup_);
  customerLayout->addLayout(row({nameCaption_, name_, infoCaption_, info_}));
  customerLayout->addLayout(
      row({categoryCaption, category_, numberCaption, number_, registeredCaption, registered_}));
  customerLayout->addLayout(row({addressCaption, postCode_, district_, detail_, zipSkip_, roadName_}));
  customerLayout->addLayout(row({phoneCaption_, phone_, mobileCaption_, mobile_}));
  customerLayout->addLayout(row({otherPhoneCaption_, phone1_, phone2_, phone3_}));
  customerLayout->addLayout(row({noteCaption, note1_, note2_, memberCaption, memberNo_}));

  // The order block.
  orderGroup_ = new QGroupBox(QStringLiteral(" 접수내역 "), this);
  orderGroup_->setObjectName(QStringLiteral("GroupOrder"));
  auto* departDateCaption = caption(orderGroup_, QStringLiteral("출발일자"));
  departDate_ = edit(orderGroup_, "EditKWD04", 0, "9999.99.99");
  auto* departTimeCaption = caption(orderGroup_, QStringLiteral("출발시간"));
  departTime_ = edit(orderGroup_, "EditKWD05", 0, "99:99");
  originCaption_ = dialogCaption(orderGroup_, QStringLiteral("출 발 지"), "LabelKWD06");
  origin_ = edit(orderGroup_, "EditKWD06", 20);
  destinationCaption_ = dialogCaption(orderGroup_, QStringLiteral("도 착 지"), "LabelKWD08");
  destination_ = edit(orderGroup_, "EditKWD08", 20);
  auto* baseCaption = caption(orderGroup_, QStringLiteral("기본요금"));
  baseFare_ = edit(orderGroup_, "EditKWD36", 0, "9,999,999");
  auto* extraCaption = caption(orderGroup_, QStringLiteral("추가요금"));
  extraFare_ = edit(orderGroup_, "EditKWD37", 0, "9,999,999");
  auto* fareCaption = caption(orderGroup_, QStringLiteral("운행요금"));
  fare_ = edit(orderGroup_, "EditKWD11", 0, "99,999,999");
  auto* cargoCaption = caption(orderGroup_, QStringLiteral("화물내용"));
  cargo_ = edit(orderGroup_, "EditKWD13", 24);
  auto* vehicleCaption = dialogCaption(orderGroup_, QStringLiteral("*차 종"), "LabelKWD42");
  vehicleType_ = edit(orderGroup_, "EditKWD42", 10);
  auto* tonnageCaption = caption(orderGroup_, QStringLiteral("톤 수"));
  tonnage_ = edit(orderGroup_, "EditKWD43", 10);
  auto* arrivalCaption = dialogCaption(orderGroup_, QStringLiteral("*도착예정일"), "LabelKWD41");
  arrivalDue_ = edit(orderGroup_, "EditKWD41", 0, "9999.99.99");
  auto* receivedTimeCaption = caption(orderGroup_, QStringLiteral(" 접수시간"));
  receivedTime_ = edit(orderGroup_, "EditKWD15", 0, "99:99:99");
  auto* receivedDateCaption = caption(orderGroup_, QStringLiteral("접수일자"));
  receivedDate_ = edit(orderGroup_, "EditKWD16", 0, "9999.99.99");
  departNow_ = new QRadioButton(QStringLiteral("바로출발"), orderGroup_);
  departNow_->setObjectName(QStringLiteral("RadioDepartNow"));
  reservation_ = new QRadioButton(QStringLiteral("예약고객"), orderGroup_);
  reservation_->setObjectName(QStringLiteral("RadioReservation"));
  departNow_->setChecked(true);
  for (QRadioButton* r : {departNow_, reservation_}) r->installEventFilter(this);

  for (TxEdit* e : {origin_, destination_}) e->setMinimumWidth(180);
  cargo_->setMinimumWidth(200);
  auto* orderLayout = new QVBoxLayout(orderGroup_);
  orderLayout->addLayout(row({departDateCaption, departDate_, departTimeCaption, departTime_, receivedDateCaption,
                              receivedDate_, receivedTimeCaption, receivedTime_}));
  orderLayout->addLayout(row({originCaption_, origin_, destinationCaption_, destination_}));
  orderLayout->addLayout(row({baseCaption, baseFare_, extraCaption, extraFare_, fareCaption, fare_}));
  orderLayout->addLayout(row({cargoCaption, cargo_, vehicleCaption, vehicleType_, tonnageCaption, tonnage_}));
  orderLayout->addLayout(row({arrivalCaption, arrivalDue_, departNow_, reservation_}));

  resultLine_ = new QLabel(QStringLiteral("구간을 직접 입력하거나 과거거래내역을 더블클릭하여 가져와도 됩니다."), this);
  resultLine_->setObjectName(QStringLiteral("LabelResult"));

  history_list_ = new QListWidget(this);
  history_list_->setObjectName(QStringLiteral("ListHistory"));
  history_list_->setFont(QFont(QStringLiteral("굴림체"), 9));
  history_list_->setUniformItemSizes(true);
  history_list_->setMinimumWidth(history_list_->fontMetrics().horizontalAdvance(QString(70, QChar('0'))));
  connect(history_list_, &QListWidget::itemDoubleClicked, this, &TFormHBDayMenu::copyRoute);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoCustomer"));

  saveButton_ = new QPushButton(QStringLiteral("저장[F12]"), this);
  saveButton_->setObjectName(QStringLiteral("ButtonSave"));
  cancelButton_ = new QPushButton(QStringLiteral("취소[F4]"), this);
  cancelButton_->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* b : {saveButton_, cancelButton_}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelOrder(); });

  auto* lower = new QHBoxLayout;
  lower->addWidget(history_list_, 3);
  lower->addWidget(memo_, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton_);
  buttons->addWidget(cancelButton_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(customerGroup_);
  main->addWidget(orderGroup_);
  main->addWidget(resultLine_);
  main->addLayout(lower, 1);
  main->addLayout(buttons);

  connect(number_, &TxEdit::exited, this, [this] {
    if (!number_->isReadOnly()) number_->setText(qs(dispatch::RightAlignNumber(str(number_->text()))));
  });
  for (TxEdit* e : {baseFare_, extraFare_}) connect(e, &TxEdit::exited, this, [this] { fareTotal(); });
  for (TxEdit* e : {phone_, mobile_, phone1_, phone2_, phone3_}) {
    connect(e, &TxEdit::entered, this, [this, e] { telephoneEntered(e); });
    connect(e, &TxEdit::exited, this, [this, e] { telephoneLeft(e); });
  }
  connect(roadName_, &QCheckBox::clicked, this, [this] { roadNameClicked(); });
}

TFormHBDayMenu::~TFormHBDayMenu() {
  // Children that lose the focus while being destroyed must not reach a form that is no longer whole.
  for (TxEdit* e : findChildren<TxEdit*>()) {
    e->disconnect(this);
    e->removeEventFilter(this);
  }
}

void TFormHBDayMenu::setDuplicatePicker(DuplicatePicker picker) { duplicatePicker() = std::move(picker); }

// ---- opening and loading --------------------------------------------------------------------------------

void TFormHBDayMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loadedOnce_) return;
  loadedOnce_ = true;
  settings_ = LoadBoardSettings();
  openTables();
  zipSkip_->setChecked(ReadStringIni(kSection, "QMM22", "N") == "Y");
  load();
}

void TFormHBDayMenu::openTables() {
  const std::filesystem::path folder = GetDataPath();
  OpenHBCustomerTable(folder, customers_, true);
  OpenHBOrderBoardTable(folder, board_, true, false, "KWD.DBF");
  OpenHBRouteFareTable(folder, fares_, false, false, "KWA.DBF");
  OpenHBRunHistoryTable(folder, history_, false, false, "KWH.DBF");
  customers_.setIndexOrder("QMM05");
  customers_.last();
  fares_.setIndexOrder("KWA12");
  history_.setIndexOrder("KWH04");
  history_.last();
  tables_ = std::make_unique<dispatch::OrderTables>(
      dispatch::OrderTables{folder, customers_, board_, fares_, history_});
}

void TFormHBDayMenu::closeTables() {
  if (!board_.isOpen()) return;
  tables_.reset();
  for (xb::Table* t : {&customers_, &board_, &fares_, &history_}) t->close();
}

void TFormHBDayMenu::load() {
  loaded_ = dispatch::LoadOrderForm(*tables_, inputs_, settings_);
  mode_ = loaded_.mode;
  const bool newCustomer = mode_.NewCustomer;

  customerGroup_->setTitle(newCustomer ? QStringLiteral(" 고객정보(신규고객) ") : QStringLiteral(" 고객정보(기존고객) "));
  setWindowBackground(this, newCustomer ? kNewCustomerColor : layout_->color());
  number_->setReadOnly(!newCustomer);
  number_->setColor(newCustomer ? QColor(Qt::white) : fromWindowsColor(kNewCustomerColor));

  showValues(loaded_.values);
  history_list_->clear();
  for (const dispatch::RunHistoryLine& line : loaded_.history) {
    auto* item = new QListWidgetItem(qs(line.text), history_list_);
    item->setData(Qt::UserRole, line.recno);
    item->setSizeHint(QSize(0, 15));
  }
  showRouteMode();
  showDuplicateMode();
  markCallerBox(loaded_.callerBox);

  // Known customers and forms that lead with the order start at the route.
  TxEdit* first = name_;
  if (!newCustomer || settings_.FIRSTOK == "Y") first = settings_.FromOk ? destination_ : origin_;
  first->setFocus();
  first->selectAll();

  for (const std::string& m : loaded_.messages) ShowMessageBox(m);
}

void TFormHBDayMenu::showValues(const dispatch::OrderFormValues& v) {
  name_->setText(qs(v.name));
  info_->setText(qs(v.info));
  category_->setText(qs(v.category));
  number_->setText(qs(v.customerNo));
  registered_->setText(qs(v.registered));
  postCode_->setText(qs(v.postCode));
  district_->setText(qs(v.district));
  detail_->setText(qs(v.addressDetail));
  roadName_->setChecked(v.roadName);
  phone_->setText(qs(v.phone));
  mobile_->setText(qs(v.mobile));
  phone1_->setText(qs(v.phone1));
  phone2_->setText(qs(v.phone2));
  phone3_->setText(qs(v.phone3));
  note1_->setText(qs(v.note1));
  note2_->setText(qs(v.note2));
  memberNo_->setText(qs(v.memberNo));
  memo_->setPlainText(qs(v.memo));
  showOrderBlock(v);
}

void TFormHBDayMenu::showOrderBlock(const dispatch::OrderFormValues& v) {
  departDate_->setText(qs(v.departDate));
  departTime_->setText(qs(v.departTime));
  origin_->setText(qs(v.origin));
  destination_->setText(qs(v.destination));
  baseFare_->setText(qs(v.baseFare));
  extraFare_->setText(qs(v.extraFare));
  fare_->setText(qs(v.fare));
  cargo_->setText(qs(v.cargo));
  vehicleType_->setText(qs(v.vehicleType));
  tonnage_->setText(qs(v.tonnage));
  arrivalDue_->setText(qs(v.arrivalDue));
  receivedTime_->setText(qs(v.receivedTime));
  receivedDate_->setText(qs(v.receivedDate));
  (v.reservation ? reservation_ : departNow_)->setChecked(true);
}

void TFormHBDayMenu::showRouteMode() {
  const bool table = settings_.ISCOST != "NONE";
  originCaption_->setText(table ? QStringLiteral("*출 발 지") : QStringLiteral("출 발 지"));
  destinationCaption_->setText(table ? QStringLiteral("*도 착 지") : QStringLiteral("도 착 지"));
  for (QPushButton* c : {originCaption_, destinationCaption_})
    c->setCursor(table ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFormHBDayMenu::showDuplicateMode() {
  const QString style = settings_.DupeOn == "Y" ? QStringLiteral("color: red") : QStringLiteral("color: black");
  for (QLabel* c : {nameCaption_, infoCaption_, mobileCaption_, phoneCaption_, otherPhoneCaption_})
    c->setStyleSheet(style);
}

void TFormHBDayMenu::markCallerBox(int box) {
  TxEdit* boxes[] = {phone_, phone1_, phone2_, phone3_, mobile_};
  for (int i = 0; i < 5; ++i)
    boxes[i]->setColor(i == box ? fromWindowsColor(kCallerBoxColor) : QColor(Qt::white));
}

dispatch::OrderFormValues TFormHBDayMenu::values() const {
  dispatch::OrderFormValues v;
  v.name = trimmedText(name_);
  v.info = trimmedText(info_);
  v.category = trimmedText(category_);
  v.customerNo = str(number_->text());
  v.registered = str(registered_->text());
  v.postCode = str(postCode_->text());
  v.district = trimmedText(district_);
  v.addressDetail = trimmedText(detail_);
  v.roadName = roadName_->isChecked();
  v.phone = str(phone_->text());
  v.mobile = str(mobile_->text());
  v.phone1 = trimmedText(phone1_);
  v.phone2 = trimmedText(phone2_);
  v.phone3 = trimmedText(phone3_);
  v.note1 = trimmedText(note1_);
  v.note2 = trimmedText(note2_);
  v.memberNo = trimmedText(memberNo_);
  v.memo = str(memo_->toPlainText());
  v.departDate = str(departDate_->text());
  v.departTime = str(departTime_->text());
  v.origin = trimmedText(origin_);
  v.destination = trimmedText(destination_);
  v.baseFare = str(baseFare_->text());
  v.extraFare = str(extraFare_->text());
  v.fare = str(fare_->text());
  v.cargo = trimmedText(cargo_);
  v.vehicleType = trimmedText(vehicleType_);
  v.tonnage = trimmedText(tonnage_);
  v.arrivalDue = str(arrivalDue_->text());
  v.receivedTime = str(receivedTime_->text());
  v.receivedDate = str(receivedDate_->text());
  v.reservation = reservation_->isChecked();
  return v;
}

// ---- saving and closing ---------------------------------------------------------------------------------

bool TFormHBDayMenu::save() {
  if (!tables_) return false;
  // F12 pressed in a fare box saves the total the box would show on leaving, not the one before typing.
  if (focusWidget() == baseFare_ || focusWidget() == extraFare_) fareTotal();
  dispatch::OrderSaveResult result;
  try {
    result = dispatch::SaveOrder(*tables_, mode_, values(), settings_);
  } catch (const dispatch::OrderSaveError& e) {
    adoptStoredRows(e.stored);
    ShowMessageBox(e.what());
    if (!e.stored.orderNo.empty()) emit orderSaved(qs(e.stored.orderNo), e.stored.newOrder);
    return false;
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    return false;
  }
  adoptStoredRows(result);
  if (result.outcome != dispatch::OrderSaveResult::Outcome::Saved) return false;
  emit orderSaved(qs(result.orderNo), result.newOrder);
  close();
  return true;
}

void TFormHBDayMenu::adoptStoredRows(const dispatch::OrderSaveResult& stored) {
  const bool wasNewCustomer = mode_.NewCustomer;
  dispatch::AdoptStoredRows(mode_, stored);
  if (wasNewCustomer && !mode_.NewCustomer) {
    // The customer row is written: saving again must update it, never register the customer twice.
    number_->setText(qs(mode_.CustomerNo));
    number_->setReadOnly(true);
    number_->setColor(fromWindowsColor(kNewCustomerColor));
  }
}

void TFormHBDayMenu::cancelOrder() {
  if (AskYesNo("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다")) close();
}

void TFormHBDayMenu::closeEvent(QCloseEvent* event) {
  closeTables();
  WriteStringIni(kSection, "QMM22", zipSkip_->isChecked() ? "Y" : "N");
  QWidget::closeEvent(event);
  order_forms::closed(this);
}

// ---- keys -----------------------------------------------------------------------------------------------

void TFormHBDayMenu::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier && event->key() == Qt::Key_F12) {
    save();
    return;
  }
  // Esc would throw away a typed order as easily as F4, so it asks the same question.
  if (mods == Qt::NoModifier && (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Escape)) {
    cancelOrder();
    return;
  }
  if (mods == Qt::AltModifier && event->key() == Qt::Key_M) {
    goToMemo();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TFormHBDayMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // An edit box would take Alt+M as typing; it is the form's key.
    if (key->key() == Qt::Key_M && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
      goToMemo();
      return true;
    }
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
      if (watched == departNow_ || watched == reservation_) {
        departDate_->setFocus();
        return true;
      }
      if (auto* box = qobject_cast<TxEdit*>(watched)) return enterPressed(box);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Enter in a box: true when the form handled it, false to let the box move on.
bool TFormHBDayMenu::enterPressed(TxEdit* box) {
  if (box == name_ || box == info_ || box == phone_ || box == mobile_ || box == phone1_ || box == phone2_ ||
      box == phone3_) {
    const bool wasNew = mode_.NewCustomer;
    checkDuplicate(box);
    // A chosen duplicate has reloaded the form and placed the focus; otherwise the box moves on.
    return wasNew && !mode_.NewCustomer;
  }
  if (box == origin_ || box == destination_) {
    // The route pick lists come with their own windows; until then Enter looks up the typed route.
    if (settings_.ISCOST == "AUTO" && settings_.BaseOk != "Y" && !trimmedText(origin_).empty() &&
        !trimmedText(destination_).empty())
      lookUpFare();
    return false;
  }
  if (box == cargo_ && mode_.NewCustomer && settings_.FIRSTOK == "Y") {
    registered_->setFocus();
    registered_->selectAll();
    return true;
  }
  return false;
}

void TFormHBDayMenu::checkDuplicate(TxEdit* box) {
  if (!mode_.NewCustomer || settings_.DupeOn == "N" || !duplicatePicker()) return;
  const bool telephone = box != name_ && box != info_;
  const std::string text = dispatch::DuplicateSearchText(str(box->text()), telephone);
  if (text.empty() || dispatch::CountCustomersContaining(customers_, text) == 0) return;
  const std::optional<std::string> chosen = duplicatePicker()(this, text);
  if (!chosen) return;
  inputs_.NewOrder = true;
  inputs_.NewCustomer = false;
  inputs_.CustomerNo = *chosen;
  // The order block may have been typed already (a form that leads with the order); choosing who orders
  // must not throw it away.
  const dispatch::OrderFormValues typed = values();
  load();
  showOrderBlock(typed);
}

// ---- route and fare -------------------------------------------------------------------------------------

void TFormHBDayMenu::lookUpFare() {
  const dispatch::RouteFareLookup found =
      dispatch::LookUpRouteFare(fares_, trimmedText(origin_), trimmedText(destination_));
  setResultLine(qs(found.line));
  baseFare_->setText(QString::number(found.fare));
}

void TFormHBDayMenu::fareTotal() {
  fare_->setText(QString::number(dispatch::FareTotal(str(baseFare_->text()), str(extraFare_->text()))));
}

void TFormHBDayMenu::copyRoute(QListWidgetItem* item) {
  const std::uint32_t recno = item->data(Qt::UserRole).toUInt();
  if (recno == 0) return;
  history_.refresh();
  if (!history_.go(recno)) return;
  origin_->setText(qs(history_.getString("KWH06")).trimmed());
  destination_->setText(qs(history_.getString("KWH08")).trimmed());
  if (settings_.BaseOk != "Y") baseFare_->setText(QString::number(history_.getInt("KWH11")));
  baseFare_->setFocus();
  baseFare_->selectAll();
}

void TFormHBDayMenu::setResultLine(const QString& text) { resultLine_->setText(text); }

// ---- customer block -------------------------------------------------------------------------------------

void TFormHBDayMenu::goToMemo() {
  std::vector<std::string> lines;
  const QStringList shown = memo_->toPlainText().split(QLatin1Char('\n'));
  if (!memo_->toPlainText().isEmpty())
    for (const QString& l : shown) lines.push_back(str(l));
  const dispatch::MemoEntry entry = dispatch::PrepareMemoEntry(std::move(lines), settings_.GoMemo);
  QStringList text;
  for (const std::string& l : entry.lines) text << qs(l);
  memo_->setPlainText(text.join(QLatin1Char('\n')));
  QTextCursor cursor(memo_->document()->findBlockByNumber(entry.caretLine));
  memo_->setTextCursor(cursor);
  memo_->setFocus();
}

void TFormHBDayMenu::roadNameClicked() {
  const bool known = !mode_.NewCustomer && loaded_.customerFound;
  const bool ticked = roadName_->isChecked();
  auto show = [this](const std::string& post, const std::string& district, const std::string& detail) {
    postCode_->setText(qs(post));
    district_->setText(qs(district));
    detail_->setText(qs(detail));
  };
  if (known && loaded_.storedRoadName == "Y") {
    if (ticked)
      show(loaded_.storedPost, loaded_.storedDistrict, loaded_.storedDetail);
    else
      show(loaded_.otherPost, loaded_.otherDistrict, loaded_.otherDetail);
  } else if (known && !(ticked && !trimmedText(district_).empty())) {
    // Converting to a road-name address needs the address register; the stored address stays shown.
    show(loaded_.storedPost, loaded_.storedDistrict, loaded_.storedDetail);
  }
  focusNextChild();
}

void TFormHBDayMenu::telephoneEntered(TxEdit* box) {
  if (box == phone_ && !box->text().startsWith(QLatin1Char(' ')))
    box->setSelection(5, 10);
  else if (box == mobile_)
    box->setSelection(2, 10);
}

void TFormHBDayMenu::telephoneLeft(TxEdit* box) {
  const std::string formatted = FormatPhoneNo(str(box->text()));
  if (qs(formatted) != box->text()) box->setText(qs(formatted));
}
