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
#include <QTimer>
#include <QVBoxLayout>
#include <QListWidgetItem>
#include <exception>

#include "base/MessageBox.h"
#include "base/layout.h"
#include "base/openers.h"
#include "base/startup.h"
#include "base/paths.h"
#include "base/text.h"
#include "address/zipcode.h"
#include "base/ui/FormLayout.h"
#include "base/ui/CaptionButton.h"
#include "base/ui/BoxRules.h"
#include "base/ui/TxEdit.h"
#include "address/ui/TxZipCode.h"
#include "base/ui/WindowsColor.h"
#include "calendar/ui/uQMCalendar.h"
#include "phrases/ui/uQMTable.h"
#include "dispatch/BoardLogic.h"
#include "dispatch/CustomerRecord.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/RunRecord.h"
#include "dispatch/ui/OrderFormDirectory.h"
#include "dispatch/ui/uKWDayAuto.h"
#include "dispatch/BoardRecord.h"
#include "dispatch/RouteFareRecord.h"
#include "base/ui/qtext.h"
#include "base/ui/WindowHandovers.h"
#include "base/handover.h"

namespace {

// Has two uses: the form's background while the customer is new, and the colour of the number box
// once the customer is known and the number is locked. Changing it changes both looks.
constexpr quint32 kNewCustomerColor = 15461355;
constexpr quint32 kCallerBoxColor = 16311512;
// Serves both as the frame's key and as the INI section where the tick of the postal-lookup box is
// kept between forms.
constexpr const char* kSection = "KWDayMenu";

using qtext::qs;
using qtext::str;
using qtext::trimmedStr;


}  // namespace

// One typed box of the form. The table below lists them in the order Enter walks them, which is also the
// order they read on the screen, row by row.
struct TFormHBDayMenu::BoxField {
  // Decides the group box a field is placed in, and whether showValues() or showOrderBlock() fills
  // it. checkDuplicate() relies on this split to put back the order block alone.
  enum class Block { Customer, Order };
  enum class Caption { Label, Dialog, Shared };  // Shared: the box follows the caption of the box before it
  // DuplicateCheck makes Enter search for existing customers and colours the caption. Telephone
  // adds the selection on entering and the formatting on leaving. The bits combine, and the
  // table's telephone rows carry both.
  enum Flags { None = 0, DuplicateCheck = 1, Telephone = 2 };

  // A pointer to member, not a box: the table is shared by all open forms, so each form reaches
  // its own box with this->*f.box.
  TxEdit* TFormHBDayMenu::*box;
  // Also the key boxOf() searches by, so it must equal the field names that the check and the save
  // report back. The constructor looks some captions up by literal names, which must follow a
  // change here.
  const char* field;  // the table field; the box is named "Edit" + field, its caption "Label" + field
  Block block;
  // Counted from 0 within the block; the constructor makes the layout rows as they are first asked
  // for.
  int row;
  const char* caption;
  Caption captionKind;
  int maxLength;  // in bytes, 0: none or the format's
  const char* format;
  int minWidth;
  // Used in both directions: loading copies this member into the box and values() copies the box
  // back into it. One table row therefore covers showing and collecting.
  std::string dispatch::OrderFormValues::*value;
  bool readTrimmed;  // masked boxes are read as shown, with their blanks
  int flags;
};

// Built once, on the first call, and kept for the life of the program, so pointers to its rows
// stay good. The order of the rows matters: it sets the focus chain.
const std::vector<TFormHBDayMenu::BoxField>& TFormHBDayMenu::boxFields() {
  using F = BoxField;
  using V = dispatch::OrderFormValues;
  constexpr auto C = F::Block::Customer;
  constexpr auto O = F::Block::Order;
  constexpr auto Label = F::Caption::Label;
  constexpr auto Dialog = F::Caption::Dialog;
  constexpr auto Shared = F::Caption::Shared;
  // A telephone box is a duplicate-check box as well. checkDuplicate() depends on this when it
  // treats boxes other than the name and the info box as telephones.
  constexpr int Dup = F::DuplicateCheck, Tel = F::DuplicateCheck | F::Telephone;
  static const std::vector<BoxField> fields = {
      {&TFormHBDayMenu::name_, "QMM01", C, 0, "고객성명", Label, 26, "", 190, &V::name, true, Dup},
      {&TFormHBDayMenu::info_, "QMM02", C, 0, "고객정보", Label, 26, "", 190, &V::info, true, Dup},
      {&TFormHBDayMenu::category_, "QMM04", C, 1, "*고객분류", Dialog, 10, "", 0, &V::category, true, F::None},
      {&TFormHBDayMenu::number_, "QMM05", C, 1, "고객번호", Label, 10, "", 0, &V::customerNo, false, F::None},
      {&TFormHBDayMenu::registered_, "QMM07", C, 1, "*등록일자", Dialog, 0, dispatch::kDateMask, 0, &V::registered,
       false, F::None},
      {&TFormHBDayMenu::postCode_, "QMM21", C, 2, "주    소", Label, 0, "###-###", 0, &V::postCode, false, F::None},
      {&TFormHBDayMenu::district_, "QMM22", C, 2, "", Shared, 40, "", 230, &V::district, true, F::None},
      {&TFormHBDayMenu::detail_, "QMM23", C, 2, "", Shared, 50, "", 230, &V::addressDetail, true, F::None},
      {&TFormHBDayMenu::phone_, "QMM27", C, 3, "전화번호", Label, 0, "####-#########", 0, &V::phone, false, Tel},
      {&TFormHBDayMenu::mobile_, "QMM12", C, 3, "휴 대 폰", Label, 0, "###-##########", 0, &V::mobile, false, Tel},
      {&TFormHBDayMenu::phone1_, "QMM28", C, 4, "기타전화", Label, 14, "", 0, &V::phone1, true, Tel},
      {&TFormHBDayMenu::phone2_, "QMM34", C, 4, "", Shared, 14, "", 0, &V::phone2, true, Tel},
      {&TFormHBDayMenu::phone3_, "QMM35", C, 4, "", Shared, 14, "", 0, &V::phone3, true, Tel},
      {&TFormHBDayMenu::note1_, dispatch::kwm::note1, C, 5, "기타사항", Label, 40, "", 260, &V::note1, true, F::None},
      {&TFormHBDayMenu::note2_, dispatch::kwm::note2, C, 5, "", Shared, 40, "", 260, &V::note2, true, F::None},
      {&TFormHBDayMenu::memberNo_, dispatch::kwm::memberNo, C, 5, "회원번호", Label, 14, "", 0, &V::memberNo, true, F::None},

      {&TFormHBDayMenu::departDate_, dispatch::BoardRecord::kDepartDate, O, 0, "출발일자", Label, 0, dispatch::kDateMask, 0, &V::departDate,
       false, F::None},
      {&TFormHBDayMenu::departTime_, dispatch::BoardRecord::kDepartTime, O, 0, "출발시간", Label, 0, dispatch::kTimeMask, 0, &V::departTime,
       false, F::None},
      {&TFormHBDayMenu::origin_, dispatch::BoardRecord::kOrigin, O, 0, "출 발 지", Dialog, 20, "", 180, &V::origin, true, F::None},
      {&TFormHBDayMenu::destination_, dispatch::BoardRecord::kDestination, O, 0, "도 착 지", Dialog, 20, "", 180, &V::destination, true,
       F::None},
      {&TFormHBDayMenu::baseFare_, dispatch::BoardRecord::kBaseFare, O, 1, "기본요금", Label, 0, dispatch::kFareMask, 0, &V::baseFare, false,
       F::None},
      {&TFormHBDayMenu::extraFare_, dispatch::BoardRecord::kExtraFare, O, 1, "추가요금", Label, 0, dispatch::kFareMask, 0, &V::extraFare,
       false, F::None},
      {&TFormHBDayMenu::fare_, dispatch::BoardRecord::kFare, O, 1, "운행요금", Label, 0, dispatch::kFareTotalMask, 0, &V::fare, false,
       F::None},
      {&TFormHBDayMenu::cargo_, dispatch::BoardRecord::kCargo, O, 2, "화물내용", Label, 24, "", 200, &V::cargo, true, F::None},
      {&TFormHBDayMenu::vehicleType_, dispatch::BoardRecord::kVehicleType, O, 2, "*차 종", Dialog, 10, "", 0, &V::vehicleType, true, F::None},
      {&TFormHBDayMenu::tonnage_, dispatch::BoardRecord::kTonnage, O, 2, "톤 수", Label, 10, "", 0, &V::tonnage, true, F::None},
      {&TFormHBDayMenu::arrivalDue_, dispatch::BoardRecord::kArrivalDue, O, 3, "*도착예정일", Dialog, 0, dispatch::kDateMask, 0, &V::arrivalDue,
       false, F::None},
      {&TFormHBDayMenu::receivedTime_, dispatch::BoardRecord::kReceivedTime, O, 3, " 접수시간", Label, 0, dispatch::kReceivedTimeMask, 0,
       &V::receivedTime, false, F::None},
      {&TFormHBDayMenu::receivedDate_, dispatch::BoardRecord::kReceivedDate, O, 3, "접수일자", Label, 0, dispatch::kDateMask, 0, &V::receivedDate,
       false, F::None},
  };
  return fields;
}

// Compares this form's box pointers row by row; null means the box is not one of the table's.
const TFormHBDayMenu::BoxField* TFormHBDayMenu::fieldOf(const TxEdit* box) const {
  for (const BoxField& f : boxFields())
    if (this->*f.box == box) return &f;
  return nullptr;
}

// The reverse way, from a field name to this form's box. Null when no row has that name, which
// callers must test, since a reported field need not have a box.
TxEdit* TFormHBDayMenu::boxOf(const std::string& field) const {
  for (const BoxField& f : boxFields())
    if (field == f.field) return this->*f.box;
  return nullptr;
}

// Only builds the widgets. Tables are opened and data loaded at the first show, because the opener
// sets the inputs between construction and showing.
TFormHBDayMenu::TFormHBDayMenu(QWidget* parent)
    : WindowFrame(parent, {.name = dispatch::kNewOrderFormName,
                           .caption = QStringLiteral(" 접수내역"),
                           .key = kSection,
                           .top = 140,
                           .left = 110,
                           .onClose = OnClose::Delete}) {
  customerGroup_ = Control<QGroupBox>("GroupCustomer", QStringLiteral(" 고객정보 "), this);
  orderGroup_ = Control<QGroupBox>("GroupOrder", QStringLiteral(" 접수내역 "), this);
  auto* customerLayout = new QVBoxLayout(customerGroup_);
  auto* orderLayout = new QVBoxLayout(orderGroup_);
  std::vector<QHBoxLayout*> customerRows, orderRows;
  // Adds layout rows until the wanted index exists. With two rows present, asking for row 2 makes
  // a third and returns it; asking for row 1 again returns the existing one.
  auto rowOf = [](QVBoxLayout* block, std::vector<QHBoxLayout*>& rows, int row) {
    while (static_cast<int>(rows.size()) <= row) {
      rows.push_back(new QHBoxLayout);
      block->addLayout(rows.back());
    }
    return rows[static_cast<std::size_t>(row)];
  };

  // Boxes are made in the order Enter walks them: the focus chain follows the order of making.
  for (const BoxField& f : boxFields()) {
    const bool customer = f.block == BoxField::Block::Customer;
    QWidget* group = customer ? customerGroup_ : orderGroup_;
    QHBoxLayout* row = customer ? rowOf(customerLayout, customerRows, f.row) : rowOf(orderLayout, orderRows, f.row);
    const QString captionName = QStringLiteral("Label") + QString::fromLatin1(f.field);
    // A Shared field gets no caption widget at all, so a later search for "Label" plus its field
    // name finds nothing.
    if (f.captionKind == BoxField::Caption::Label) {
      auto* l = new QLabel(QString::fromUtf8(f.caption), group);
      l->setObjectName(captionName);
      row->addWidget(l);
    } else if (f.captionKind == BoxField::Caption::Dialog) {
      QPushButton* b = CaptionButton(group, QString::fromUtf8(f.caption));
      b->setObjectName(captionName);
      row->addWidget(b);
    }
    auto* e = new TxEdit(group);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(f.field));
    if (*f.format) e->setTextFormat(QString::fromUtf8(f.format));
    if (f.maxLength) e->setMaxLength(f.maxLength);
    if (f.minWidth) e->setMinimumWidth(f.minWidth);
    // Lets eventFilter() see Enter and Alt+M before the box handles them itself.
    e->installEventFilter(this);
    row->addWidget(e);
    // The box members have no other initialisation: each must have its row in the table, and none
    // may be used before this loop has ended.
    this->*f.box = e;
  }
  // Joined to the captions by object name, so each name must belong to a row whose caption kind is
  // Dialog; a plain label is not found as a push button. The vehicle type takes its phrases under
  // a code other than its own field name.
  const struct {
    const char* caption;
    std::function<void()> pick;
  } pickers[] = {
      {"LabelQMM04", [this] { pickPhrase(category_, "QMM04"); }},
      {"LabelKWD42", [this] { pickPhrase(vehicleType_, "GVM23"); }},
      {"LabelQMM07", [this] { pickDate(registered_); }},
      {"LabelKWD41", [this] { pickDate(arrivalDue_); }},
  };
  for (const auto& p : pickers)
    connect(findChild<QPushButton*>(QString::fromLatin1(p.caption)), &QPushButton::clicked, this, p.pick);
  // Kept as members because showRouteMode() rewrites the text and the cursor of both captions
  // after the settings are read.
  originCaption_ = findChild<QPushButton*>(QStringLiteral("LabelKWD06"));
  destinationCaption_ = findChild<QPushButton*>(QStringLiteral("LabelKWD08"));
  // A click opens the list with an empty start text, while Enter in the box hands over what was
  // typed there.
  connect(originCaption_, &QPushButton::clicked, this, [this] { pickRoute(false, {}); });
  connect(destinationCaption_, &QPushButton::clicked, this, [this] { pickRoute(true, {}); });

  zipSkip_ = Control<QCheckBox>("CheckZipSkip", QStringLiteral("우편생략"), customerGroup_);
  roadName_ = Control<QCheckBox>("CheckRoadName", QStringLiteral("도로명"), customerGroup_);
  for (QCheckBox* b : {zipSkip_, roadName_}) {
    // Keeps the two ticks out of the focus walk. The box being edited also keeps the focus on a
    // click, which roadNameClicked() builds on when it moves to the next box.
    b->setFocusPolicy(Qt::NoFocus);
    // Index 2 is the address row of the customer block. The table must keep a field in that row,
    // or this index runs past the end.
    customerRows[2]->addWidget(b);
  }
  departNow_ = Control<QRadioButton>("RadioDepartNow", QStringLiteral("바로출발"), orderGroup_);
  reservation_ = Control<QRadioButton>("RadioReservation", QStringLiteral("예약고객"), orderGroup_);
  // A starting state only; showOrderBlock() sets one of the two from the loaded order.
  departNow_->setChecked(true);
  for (QRadioButton* r : {departNow_, reservation_}) {
    r->installEventFilter(this);
    orderRows.back()->addWidget(r);
  }
  // The stretches come last, after the ticks and radio buttons have joined their rows, so that the
  // spare width ends up to the right of everything.
  for (QHBoxLayout* r : customerRows) r->addStretch();
  for (QHBoxLayout* r : orderRows) r->addStretch();

  resultLine_ =
      Control<QLabel>("LabelResult", QStringLiteral("구간을 직접 입력하거나 과거거래내역을 더블클릭하여 가져와도 됩니다."), this);

  history_list_ = Control<QListWidget>("ListHistory", {}, this);
  history_list_->setFont(QFont(QStringLiteral("굴림체"), 9));
  history_list_->setUniformItemSizes(true);
  // Wide enough for 70 digits in the list's own font, so the font has to be set before this
  // measurement.
  history_list_->setMinimumWidth(history_list_->fontMetrics().horizontalAdvance(QString(70, QChar('0'))));
  connect(history_list_, &QListWidget::itemDoubleClicked, this, &TFormHBDayMenu::copyRoute);

  memo_ = Control<QPlainTextEdit>("MemoCustomer", {}, this);

  saveButton_ = Control<QPushButton>("ButtonSave", QStringLiteral("저장[F12]"), this);
  cancelButton_ = Control<QPushButton>("ButtonCancel", QStringLiteral("취소[F4]"), this);
  for (QPushButton* b : {saveButton_, cancelButton_}) {
    b->setAutoDefault(false);
    // Without focus of their own the buttons leave it in the box being edited. A click on save
    // therefore still finds a fare box focused, and save() works the total out again just as it
    // does for F12.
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

  // Aligns the number only while it can be typed, which is for a new customer; a known customer's
  // number stays exactly as loaded.
  connect(number_, &TxEdit::exited, this, [this] {
    if (!number_->isReadOnly()) number_->setText(qs(dispatch::RightAlignNumber(str(number_->text()))));
  });
  // The total follows when either of these two boxes is left. The total box has no such
  // connection, so a value typed there stands until one of them is left or a fare is fetched.
  for (TxEdit* e : {baseFare_, extraFare_}) connect(e, &TxEdit::exited, this, [this] { fareTotal(); });
  for (const BoxField& f : boxFields()) {
    if (!(f.flags & BoxField::Telephone)) continue;
    TxEdit* e = this->*f.box;
    MarkTelephoneBox(e);
    // The pointer is captured by value, as the loop variable is gone by the time the signal
    // arrives.
    connect(e, &TxEdit::entered, this, [this, e] { telephoneEntered(e); });
    connect(e, &TxEdit::exited, this, [this, e] { telephoneLeft(e); });
  }
  // Listens to clicked, which setChecked() does not emit: loading a customer or taking over a
  // looked-up address sets the tick without starting a conversion.
  connect(roadName_, &QCheckBox::clicked, this, [this] { roadNameClicked(); });
}

TFormHBDayMenu::~TFormHBDayMenu() {
  // Children that lose the focus while being destroyed must not reach a form that is no longer whole.
  for (TxEdit* e : findChildren<TxEdit*>()) {
    // Two paths lead from a box back to the form, its signals and the event filter, and both have
    // to be cut. QWidget deletes the children only after this class's own members are gone.
    e->disconnect(this);
    e->removeEventFilter(this);
  }
}


// ---- opening and loading --------------------------------------------------------------------------------

void TFormHBDayMenu::showEvent(QShowEvent* event) {
  WindowFrame::showEvent(event);
  // A window can receive more than one show event, for instance after being minimised. Loading
  // again would replace what the operator has typed.
  if (loadedOnce_) return;
  loadedOnce_ = true;
  // The order matters: load() needs both the settings and the open tables.
  settings_ = LoadBoardSettings();
  openTables();
  // Remembered from the last form closed, "N" when nothing is stored yet. closeEvent() writes it
  // back under the same key.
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
  fares_.setIndexOrder(dispatch::RouteFareRecord::kOrigin);
  history_.setIndexOrder(dispatch::kwh::departDate);
  history_.last();
  // Made last, when the four tables are open. save() takes a null pointer here as "not open" and
  // refuses to run.
  tables_ = std::make_unique<dispatch::OrderTables>(
      dispatch::OrderTables{folder, customers_, board_, fares_, history_});
}

void TFormHBDayMenu::closeTables() {
  // The board table stands for all four, since they are opened and closed together. A second call
  // finds it closed and does nothing.
  if (!board_.isOpen()) return;
  // Dropped before the tables close, so that a later save() stops at its first test instead of
  // working on closed tables.
  tables_.reset();
  for (xb::Table* t : {&customers_, &board_, &fares_, &history_}) t->close();
}

// Runs at the first show and again when checkDuplicate() has pointed the inputs at an existing
// customer. It replaces the contents of both blocks, so a caller that wants to keep typed values
// must read them beforehand.
void TFormHBDayMenu::load() {
  loaded_ = dispatch::LoadOrderForm(*tables_, inputs_, settings_);
  // A working copy: adoptStoredRows() changes mode_ after a save that wrote rows, while loaded_
  // keeps what was read.
  mode_ = loaded_.mode;
  const bool newCustomer = mode_.NewCustomer;

  customerGroup_->setTitle(newCustomer ? QStringLiteral(" 고객정보(신규고객) ") : QStringLiteral(" 고객정보(기존고객) "));
  setWindowBackground(this, newCustomer ? kNewCustomerColor : formLayout()->color());
  // A new customer's number may still be typed. For a known one it is locked, and the box takes
  // the shaded colour as a sign of that.
  number_->setReadOnly(!newCustomer);
  number_->setColor(newCustomer ? QColor(Qt::white) : fromWindowsColor(kNewCustomerColor));

  showValues(loaded_.values);
  history_list_->clear();
  for (const dispatch::RunHistoryLine& line : loaded_.history) {
    auto* item = new QListWidgetItem(qs(line.text), history_list_);
    // The record number travels with the line, so that copyRoute() can return to the run itself
    // instead of taking the displayed text apart.
    item->setData(Qt::UserRole, line.recno);
    item->setSizeHint(QSize(0, 15));
  }
  showRouteMode();
  showDuplicateMode();
  markCallerBox(loaded_.callerBox);

  // Known customers and forms that lead with the order start at the route.
  TxEdit* first = name_;
  // A new customer starts at the name unless FIRSTOK is "Y". Otherwise the start is the origin, or
  // the destination when FromOk is set: a known customer with FromOk set begins in the destination
  // box, whatever FIRSTOK says.
  if (!newCustomer || settings_.FIRSTOK == "Y") first = settings_.FromOk ? destination_ : origin_;
  first->setFocus();
  first->selectAll();

  // Told once the form is on the screen: a message box opened while the form is being shown would run its
  // own event loop before the form has taken its size, and the form would come up too small, its boxes cut.
  if (!loaded_.messages.empty())
    QTimer::singleShot(0, this, [this, messages = loaded_.messages] {
      // The messages are copied into the lambda, so a later load() cannot change them under it.
      // Having the form as the timer's context means nothing is shown if the form is destroyed
      // first.
      for (const std::string& m : messages) ShowMessageBox(m);
    });
}

void TFormHBDayMenu::showValues(const dispatch::OrderFormValues& v) {
  for (const BoxField& f : boxFields())
    if (f.block == BoxField::Block::Customer) (this->*f.box)->setText(qs(v.*f.value));
  // The road-name tick and the memo have no row in the field table, so they are set here and read
  // back by name in values().
  roadName_->setChecked(v.roadName);
  memo_->setPlainText(qs(v.memo));
  showOrderBlock(v);
}

// Separate from showValues() so that checkDuplicate() can restore a typed order over a freshly
// loaded customer. The radio buttons belong to the order block and are set here too.
void TFormHBDayMenu::showOrderBlock(const dispatch::OrderFormValues& v) {
  for (const BoxField& f : boxFields())
    if (f.block == BoxField::Block::Order) (this->*f.box)->setText(qs(v.*f.value));
  (v.reservation ? reservation_ : departNow_)->setChecked(true);
}

void TFormHBDayMenu::showRouteMode() {
  const bool table = settings_.ISCOST != "NONE";
  originCaption_->setText(table ? QStringLiteral("*출 발 지") : QStringLiteral("출 발 지"));
  destinationCaption_->setText(table ? QStringLiteral("*도 착 지") : QStringLiteral("도 착 지"));
  for (QPushButton* c : {originCaption_, destinationCaption_})
    c->setCursor(table ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Red tells the operator that DupeOn is "Y"; other values give black.
void TFormHBDayMenu::showDuplicateMode() {
  const QString style = settings_.DupeOn == "Y" ? QStringLiteral("color: red") : QStringLiteral("color: black");
  for (const BoxField& f : boxFields()) {
    if (!(f.flags & BoxField::DuplicateCheck)) continue;
    // Fields that share a caption, such as the second and third extra telephone, have no label of
    // their own and are passed over.
    if (auto* c = findChild<QLabel*>(QStringLiteral("Label") + QString::fromLatin1(f.field))) c->setStyleSheet(style);
  }
}

void TFormHBDayMenu::markCallerBox(int box) {
  // The index follows this array, not the order on the screen: 0 is phone_, 4 is mobile_. A number
  // outside 0 to 4 matches none and leaves all five white.
  TxEdit* boxes[] = {phone_, phone1_, phone2_, phone3_, mobile_};
  for (int i = 0; i < 5; ++i)
    boxes[i]->setColor(i == box ? fromWindowsColor(kCallerBoxColor) : QColor(Qt::white));
}

dispatch::OrderFormValues TFormHBDayMenu::values() const {
  dispatch::OrderFormValues v;
  for (const BoxField& f : boxFields()) {
    const TxEdit* e = this->*f.box;
    // Masked boxes keep their blanks because positions count in them. The blank-date test in
    // enterPressed() likewise compares the untrimmed text.
    v.*f.value = f.readTrimmed ? trimmedStr(e->text()) : str(e->text());
  }
  v.roadName = roadName_->isChecked();
  v.memo = str(memo_->toPlainText());
  v.reservation = reservation_->isChecked();
  return v;
}

// ---- saving and closing ---------------------------------------------------------------------------------

bool TFormHBDayMenu::save() {
  // No tables yet before the first show, and none any more after closing; F12 then does nothing.
  if (!tables_) return false;
  // F12 pressed in a fare box saves the total the box would show on leaving, not the one before typing.
  if (focusWidget() == baseFare_ || focusWidget() == extraFare_) fareTotal();
  const dispatch::OrderFormValues shown = values();
  // The message appears even when the reported field has no box; only the jump to the box is left
  // out then.
  if (const auto problem = dispatch::CheckOrderForm(shown)) {
    ShowMessageBox(problem->message);
    if (TxEdit* box = boxOf(problem->field)) {
      box->setFocus(Qt::OtherFocusReason);
      box->selectAll();
    }
    return false;
  }
  dispatch::OrderSaveResult result;
  try {
    result = dispatch::SaveOrder(*tables_, mode_, dispatch::ValuesToSave(shown), settings_);
  } catch (const dispatch::OrderSaveError& e) {
    // Taken over before the message box opens, because that box runs its own event loop and the
    // form should already know which rows exist by then.
    adoptStoredRows(e.stored);
    ShowMessageBox(e.what());
    // A non-empty order number means the order row was written although a later step failed, so
    // the board is told of it while the form stays open.
    if (!e.stored.orderNo.empty()) emit orderSaved(qs(e.stored.orderNo), e.stored.newOrder);
    return false;
  } catch (const std::exception& e) {
    // Such an exception carries no list of stored rows, so the mode stays as it was.
    ShowMessageBox(e.what());
    return false;
  }
  // Comes before the tests below, since a save that stops may also have written rows.
  adoptStoredRows(result);
  if (!result.changesElsewhere.empty() && result.keptElsewhere) {
    showChangesElsewhere(*result.keptElsewhere, result.changesElsewhere);
    return false;
  }
  // Stopped without an exception: the caret goes to the field that stopped the save, if it has a
  // box, and the typed values remain for another try.
  if (result.outcome != dispatch::OrderSaveResult::Outcome::Saved) {
    if (TxEdit* box = boxOf(result.stopField)) {
      box->setFocus(Qt::OtherFocusReason);
      box->selectAll();
    }
    return false;
  }
  // Sent before close(), while the form is still whole and its tables are open for whoever
  // listens. Nothing of the form is touched after close(), as the frame is set to delete it on
  // closing.
  emit orderSaved(qs(result.orderNo), result.newOrder);
  close();
  return true;
}

void TFormHBDayMenu::adoptStoredRows(const dispatch::OrderSaveResult& stored) {
  // Read first, because the next call may change the mode. Only the step from new to known needs
  // the number box filled and locked.
  const bool wasNewCustomer = mode_.NewCustomer;
  dispatch::AdoptStoredRows(mode_, stored);
  if (wasNewCustomer && !mode_.NewCustomer) {
    // The customer row is written: saving again must update it, never register the customer twice.
    number_->setText(qs(mode_.CustomerNo));
    number_->setReadOnly(true);
    number_->setColor(fromWindowsColor(kNewCustomerColor));
  }
}

// The other workstation's change kept: its values go into their boxes, the rest of what the operator typed
// stays (the fare total worked out again where the fares now come from both), and the caret waits in the first
// box that changed for the operator to look and save again.
void TFormHBDayMenu::showChangesElsewhere(const dispatch::BoardRecord& stored,
                                          const std::vector<dispatch::OrderFieldChange>& changes) {
  const dispatch::OrderFormValues shown = values();
  const dispatch::OrderFormValues merged = dispatch::TakeInChangesElsewhere(shown, stored, changes);
  // Only boxes whose value differs are written; the rest are left alone, together with what the
  // operator typed there.
  for (const BoxField& f : boxFields())
    if (merged.*f.value != shown.*f.value) (this->*f.box)->setText(qs(merged.*f.value));
  // The reservation choice has no row in the field table, so the loop above does not cover it.
  if (merged.reservation != shown.reservation) (merged.reservation ? reservation_ : departNow_)->setChecked(true);
  TxEdit* first = nullptr;
  // First means first in the list of changes, not on the screen. Changes whose name has no box are
  // skipped, and with none left the focus stays where it is.
  for (const dispatch::OrderFieldChange& c : changes)
    if (TxEdit* box = boxOf(c.box); box && !first) first = box;
  if (first) {
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
  }
}

void TFormHBDayMenu::cancelOrder() {
  if (AskYesNo("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다")) close();
}

void TFormHBDayMenu::closeEvent(QCloseEvent* event) {
  // Closed here rather than left to the destructor, so the files are released as soon as the form
  // closes. The guard in closeTables() makes a repeated close event harmless to them.
  closeTables();
  WriteStringIni(kSection, "QMM22", zipSkip_->isChecked() ? "Y" : "N");
  WindowFrame::closeEvent(event);
  // Told last, after the frame has done its own closing work.
  order_forms::closed(this);
}

// ---- keys -----------------------------------------------------------------------------------------------

void TFormHBDayMenu::keyPressEvent(QKeyEvent* event) {
  // Keys of the numeric pad carry an extra modifier, which is masked out. The other modifiers must
  // match exactly, so Shift+F12 does not save.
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
  // Reached when the focus is on a widget without the event filter; for the edit boxes and radio
  // buttons eventFilter() takes the key first.
  if (mods == Qt::AltModifier && event->key() == Qt::Key_M) {
    goToMemo();
    return;
  }
  WindowFrame::keyPressEvent(event);
}

bool TFormHBDayMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // An edit box would take Alt+M as typing; it is the form's key.
    if (key->key() == Qt::Key_M && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
      goToMemo();
      return true;
    }
    // Key_Return is the main key and Key_Enter the one on the numeric pad. The pad's key arrives
    // with the keypad modifier, so without the mask it would not count as a plain Enter.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
      // The radio buttons are made after the edit boxes, at the end of the walk; Enter on one
      // leads back to the first box of the order block.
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
  // A lookup that finds nothing, or is switched off, returns false, and the box then moves on as
  // usual.
  if (box == postCode_ || box == district_) return lookUpAddress(box);
  const BoxField* field = fieldOf(box);
  if (field && (field->flags & BoxField::DuplicateCheck)) {
    const bool wasNew = mode_.NewCustomer;
    checkDuplicate(box);
    // A chosen duplicate has reloaded the form and placed the focus; otherwise the box moves on.
    return wasNew && !mode_.NewCustomer;
  }
  // What was typed becomes the list's start text. True is returned even for a cancelled list,
  // because pickRoute() has already placed the focus.
  if ((box == origin_ || box == destination_) && settings_.ISCOST == "AUTO") {
    pickRoute(box == destination_, trimmedStr(box->text()));
    return true;
  }
  // Only an empty box opens the phrase list; one that is filled simply moves on.
  if ((box == category_ || box == vehicleType_) && trimmedStr(box->text()).empty()) {
    pickPhrase(box, box == category_ ? "QMM04" : "GVM23");
    return true;
  }
  // This is how an empty date box reads: four blanks, a dot, two blanks, a dot, two blanks. It has
  // to agree with the date mask, or Enter would no longer open the calendar.
  if ((box == registered_ || box == arrivalDue_) && box->text() == QStringLiteral("    .  .  ")) {
    pickDate(box);
    return true;
  }
  // With FIRSTOK "Y" load() starts at the route, past the customer block. After the cargo this
  // jump brings the operator back up to fill in a new customer.
  if (box == cargo_ && mode_.NewCustomer && settings_.FIRSTOK == "Y") {
    registered_->setFocus();
    registered_->selectAll();
    return true;
  }
  return false;
}

void TFormHBDayMenu::pickPhrase(TxEdit* box, const char* code) {
  PickPhraseInto(box, code, this);
}

void TFormHBDayMenu::pickDate(TxEdit* box) {
  PickDateInto(box);
}

void TFormHBDayMenu::checkDuplicate(TxEdit* box) {
  // A known customer needs no search. It is also skipped when DupeOn is "N" or when no duplicate
  // list has been registered with the handover.
  if (!mode_.NewCustomer || settings_.DupeOn == "N" || !handover::available<handover::CustomerDuplicates>()) return;
  const bool telephone = box != name_ && box != info_;
  const std::string text = dispatch::DuplicateSearchText(str(box->text()), telephone);
  // Counting first keeps the list from opening with nothing to choose from; a blank search text
  // ends the check before that.
  if (text.empty() || dispatch::CountCustomersContaining(customers_, text) == 0) return;
  const std::optional<std::string> chosen = handover::entry<handover::CustomerDuplicates>()(this, text);
  // Nothing chosen: the customer stays new, and enterPressed() lets the box move on.
  if (!chosen) return;
  // load() works from the inputs, so changing them here is what turns the form into a new order
  // for an existing customer.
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

void TFormHBDayMenu::pickRoute(bool destination, const std::string& startText) {
  if (settings_.ISCOST != "AUTO") return;
  TxEdit* box = destination ? destination_ : origin_;
  bool chosen = false;
  if (destination) {
    TFormKWDayAutoTo list(trimmedStr(origin_->text()), startText, this);
    chosen = list.exec() == QDialog::Accepted;
    if (chosen) box->setText(QString::fromStdString(TrimBlanks(list.destination())));
  } else {
    TFormKWDayAutoFrom list(startText, this);
    chosen = list.exec() == QDialog::Accepted;
    if (chosen) box->setText(QString::fromStdString(list.origin()));
  }
  // focusNextChild() starts from the focused widget, and after a click on the caption that may be
  // another box, so the focus is set here first.
  box->setFocus();
  // A chosen name moves on as Enter does; a cancelled list leaves the operator in the box.
  if (chosen) focusNextChild();
  // Does not depend on a choice having been made: with both ends filled, a cancelled list is
  // followed by the fare lookup too.
  if (dispatch::RouteFaresApply(settings_) && !trimmedStr(origin_->text()).empty() &&
      !trimmedStr(destination_->text()).empty())
    lookUpFare();
}

void TFormHBDayMenu::lookUpFare() {
  const dispatch::RouteFareLookup found =
      dispatch::LookUpRouteFare(fares_, trimmedStr(origin_->text()), trimmedStr(destination_->text()));
  setResultLine(qs(found.line));
  // A route that is not in the table says so on the result line and leaves the fares as they are: they may
  // have come from a past run or been agreed on the phone.
  if (!found.found) return;
  // Filling the box from code is not leaving it, so the total has to be worked out explicitly
  // afterwards.
  baseFare_->setText(QString::number(found.fare));
  fareTotal();
}

void TFormHBDayMenu::fareTotal() {
  // Replaces whatever stands in the total box with the total worked out from both fare boxes as
  // they read now.
  fare_->setText(QString::number(dispatch::FareTotal(str(baseFare_->text()), str(extraFare_->text()))));
}

void TFormHBDayMenu::copyRoute(QListWidgetItem* item) {
  const std::uint32_t recno = item->data(Qt::UserRole).toUInt();
  // Zero is also what an item without a stored record number yields; there is then no run to copy.
  if (recno == 0) return;
  history_.refresh();
  // If the record cannot be reached, the form is left as it was, since no box has been written
  // yet.
  if (!history_.go(recno)) return;
  origin_->setText(qs(history_.getString(dispatch::kwh::origin)).trimmed());
  destination_->setText(qs(history_.getString(dispatch::kwh::destination)).trimmed());
  // The settings decide whether the old run's fare is taken over along with its route. Without it
  // the fares stay, but the caret still goes to the base fare below.
  if (dispatch::HistoryLineSetsBaseFare(settings_)) {
    baseFare_->setText(QString::number(history_.getInt(dispatch::kwh::fare)));
    fareTotal();
  }
  baseFare_->setFocus();
  baseFare_->selectAll();
}

void TFormHBDayMenu::setResultLine(const QString& text) { resultLine_->setText(text); }

// ---- customer block -------------------------------------------------------------------------------------

void TFormHBDayMenu::goToMemo() {
  std::vector<std::string> lines;
  const QStringList shown = memo_->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty text gives one empty line, so an empty memo is handed on as no lines at
  // all.
  if (!memo_->toPlainText().isEmpty())
    for (const QString& l : shown) lines.push_back(str(l));
  const dispatch::MemoEntry entry = dispatch::PrepareMemoEntry(std::move(lines), settings_.GoMemo);
  QStringList text;
  for (const std::string& l : entry.lines) text << qs(l);
  memo_->setPlainText(text.join(QLatin1Char('\n')));
  // The block is looked up after the text has been set, because setPlainText() rebuilds the
  // document. The line number counts from 0.
  QTextCursor cursor(memo_->document()->findBlockByNumber(entry.caretLine));
  memo_->setTextCursor(cursor);
  memo_->setFocus();
}

bool TFormHBDayMenu::lookUpAddress(TxEdit* box) {
  if (zipSkip_->isChecked()) return false;
  TxZipCode zip;
  const bool byCode = box == postCode_;
  // With a district already filled in, Enter in the postal code just moves on, so an existing
  // address is not replaced.
  if (byCode && !trimmedStr(district_->text()).empty()) return false;
  const bool found = byCode ? zip.SeekZipCode(str(postCode_->text()), str(district_->text()), str(detail_->text()),
                                              roadName_->isChecked(), this)
                            : zip.SeekAddress(str(district_->text()), str(detail_->text()), roadName_->isChecked(), this);
  if (!found) return false;
  // The address found decides the tick, which may differ from what was set before the search.
  roadName_->setChecked(zip.RoadName);
  zip.ShowIn(postCode_, district_, detail_, phone_);
  TxEdit* next = byCode ? district_ : detail_;
  next->setFocus();
  // After a search by code the caret stands behind the district, ready to add to it; after a
  // search by address it stands at the start of the detail box.
  next->setCursorPosition(byCode ? next->text().size() : 0);
  return true;
}

void TFormHBDayMenu::roadNameClicked() {
  // Needs both: a customer who is not new and whose record was actually found when loading.
  const bool known = !mode_.NewCustomer && loaded_.customerFound;
  const bool districtBlank = trimmedStr(district_->text()).empty();
  const auto shown = dispatch::AddressAfterRoadNameClick(loaded_, known, roadName_->isChecked(), districtBlank);
  if (shown) {
    postCode_->setText(qs(shown->postCode));
    district_->setText(qs(shown->address));
    detail_->setText(qs(shown->detail));
  } else if (roadName_->isChecked() && !districtBlank) {
    // A parcel-number address ticked as a road-name one is converted through the province matching tables.
    std::string road, detail, zip;
    // The results go into local strings first, so a conversion that fails leaves the three boxes
    // unchanged.
    if (zipcode::ConvertToRoadAddress(paths::programDir(), str(district_->text()) + " " + str(detail_->text()), road,
                                      detail, zip)) {
      postCode_->setText(qs(zip));
      district_->setText(qs(road));
      detail_->setText(qs(detail));
    }
  }
  // The tick takes no focus, so this moves on from the box the operator was in when clicking.
  focusNextChild();
}

void TFormHBDayMenu::telephoneEntered(TxEdit* box) {
  // In the mask ####-######### place 5 is the first after the dash, so typing replaces the number
  // but keeps the part before it. Without a leading digit nothing is selected. For the mobile box
  // the selection begins at place 2, the last one before the dash.
  if (box == phone_ && !box->text().startsWith(QLatin1Char(' ')))
    box->setSelection(5, 10);
  else if (box == mobile_)
    box->setSelection(2, 10);
}

void TFormHBDayMenu::telephoneLeft(TxEdit* box) {
  const std::string formatted = FormatPhoneNo(str(box->text()));
  // Written back only when the formatting changed something, so a number already in the right form
  // is left untouched.
  if (qs(formatted) != box->text()) box->setText(qs(formatted));
}
