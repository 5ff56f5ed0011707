// The data-folder settings dialog and the automatic colour table: see uQMServer.h.
#include "maintenance/ui/uQMServer.h"

#include "base/ui/FileDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "base/MessageBox.h"
#include "base/paths.h"
#include "base/ui/HelpPage.h"
#include "base/ui/WindowsColor.h"

namespace {

// Windows colour numbers, not Qt ones: they pass through fromWindowsColor before they are painted.
// The position is the index of the preset button, so the button loop must run over exactly these
// entries.
constexpr ColorNumber kPresetColors[] = {16773091, 16772846, 16105118};

// QColor::name() gives the "#rrggbb" form that style sheets read. Presets, swatch and colour table
// all paint through here, so the same number looks the same in each place.
QString styleOf(ColorNumber color) {
  return QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(fromWindowsColor(color).name());
}

// Unwrapped, the label asks for its full text width, and the dialog, whose size follows its
// layout, grows to fit it.
QLabel* line(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(false);
  return label;
}

// Push buttons in a QDialog are auto-default by themselves, and Enter in the path or title field
// would then press one of them. Turning this off leaves saving to the button and F12.
QPushButton* button(const QString& text, const char* name) {
  auto* b = Control<QPushButton>(name, text);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormQMServer::TFormQMServer(QWidget* parent)
    : DialogFrame(parent, {.name = "FormQMServer",
                           .caption = QStringLiteral(" 서버지정"),
                           .key = "uQMServer",
                           .top = 120,
                           .left = 150}) {

  // The user picks a file, but its folder is the answer: choosing D:/DATA/SERVER.INI returns
  // D:/DATA. Cancelling returns an empty text, which browseNetwork takes as no change.
  chooseFolder_ = [](QWidget* p, const QString& start) {
    QFileDialog* dialog = NewServerFileDialog(p, start);
    QString folder;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
      folder = QFileInfo(dialog->selectedFiles().constFirst()).absolutePath();
    // The dialog is a child of p and would otherwise stay in memory, one more for each search,
    // until p itself is destroyed.
    delete dialog;
    return folder;
  };
  // QColorDialog reports a cancel as an invalid colour; it is turned into nullopt so that
  // changeColor need not know this.
  chooseColor_ = [](QWidget* p, const QColor& current) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(current, p);
    if (!c.isValid()) return std::nullopt;
    return c;
  };

  tabs_ = Control<QTabWidget>("PageControl");

  // 1. start-up switches and title
  auto* basic = new QWidget;
  auto* basicLayout = new QVBoxLayout(basic);
  homePage_ = Control<QCheckBox>(
      "CheckBoxHomePage",
      QStringLiteral("1. 사용자 홈페이지의 고객정보와 연동합니다. ( 일반사용자는 지원되지 않는 내용입니다 )"));
  autoSave_ = Control<QCheckBox>(
      "CheckBoxAutoSave",
      QStringLiteral("2. 실시간 자동저장 기능을 사용합니다. 처리속도가 떨어지는 반면 정전시에도 자료손실이 없습니다 "));
  fullScreen_ = Control<QCheckBox>(
      "CheckBoxFullScreen",
      QStringLiteral("3. 전체화면(Full Screen)으로 시작합니다. 비선택시 화면상단에 메뉴바(MenuBar)만 보입니다."));
  appMode_ = Control<QCheckBox>("CheckBoxAppMode", QStringLiteral("4. 프로그램의 제목을 다음과 같이 변경합니다."));
  appMode_->setToolTip(QStringLiteral("프로그램을 종료 후 다시 시작해야 변경된 값이 반영됩니다."));
  appName_ = Control<QLineEdit>("EditAppName");
  // Both halves of the row carry the same hint, because the title and its switch take effect
  // together at the next start.
  appName_->setToolTip(appMode_->toolTip());
  dateShow_ = Control<QCheckBox>("CheckBoxDateShow", QStringLiteral("5. 프로그램의 제목표시줄에 금일날짜를 표시합니다"));
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(appMode_);
  titleRow->addWidget(appName_, 1);
  basicLayout->addWidget(homePage_);
  basicLayout->addWidget(autoSave_);
  basicLayout->addWidget(fullScreen_);
  basicLayout->addLayout(titleRow);
  basicLayout->addWidget(dateShow_);
  basicLayout->addStretch();

  // 2. the data folder
  auto* server = new QWidget;
  auto* serverLayout = new QVBoxLayout(server);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(QStringLiteral("경로명")));
  serverName_ = Control<QLineEdit>("EditServerName");
  pathRow->addWidget(serverName_, 1);
  auto* here = button(QStringLiteral("현재위치로 지정"), "ButtonCurrentFolder");
  auto* browse = button(QStringLiteral("네트워크 검색"), "ButtonNetwork");
  pathRow->addWidget(here);
  pathRow->addWidget(browse);
  serverLayout->addLayout(pathRow);
  for (const QString& text : {
           QStringLiteral("개인용버전을 사용하는 경우 [ 현재위치로 지정 ]을 누르면 자동으로 지정됩니다."),
           QStringLiteral("네트웍 경로는 두 개의 슬래시(//) 다음에 컴퓨터이름 또는 네트웍주소, 슬래시(/)와 "
                          "공유이름을 씁니다.  예) //192.0.2.10/DATA"),
           QStringLiteral("네트웍버전을 사용하는 경우 서버자리에서는 [ 현재위치로 지정 ]을 누르면 자동으로 "
                          "지정됩니다."),
           QStringLiteral("네트웍버전을 사용하는 경우 클라이언트에서는 [ 네트워크 검색 ]을 눌러 서버를 검색하여"),
           QStringLiteral("웹버전(NAS)을 사용하는 경우 웹하드경로를 지정하면 됩니다. 이 기능은 외부의 다른 "
                          "사무실에서"),
           QStringLiteral("프로그램을 공유하여 사용하는 서비스입니다. ")})
    serverLayout->addWidget(line(text));
  serverLayout->addStretch();
  // This only fills the text field; the folder is not stored until save() runs, so Esc still drops
  // it.
  connect(here, &QPushButton::clicked, this,
          [this] { serverName_->setText(QString::fromStdString(paths::programDir().string())); });
  connect(browse, &QPushButton::clicked, this, [this] { browseNetwork(); });

  // 3. screen colour
  auto* colors = new QWidget;
  auto* colorLayout = new QGridLayout(colors);
  const QString radioTexts[3] = {
      QStringLiteral("1. 색상기능을 사용하지 않습니다. (  회색바탕에 검정글씨로 나타납니다  )"),
      QStringLiteral("2. 화면의 색상을 자동으로 변경해주는 기능을 사용합니다."),
      QStringLiteral("3. 오른쪽에 보이는 것과 같은 색상을 사용합니다.")};
  // The position fixes the meaning: button i stands for colour mode i + 1, and load() and values()
  // convert on that basis. The three share one parent widget, which makes them exclusive without a
  // button group.
  for (int i = 0; i < 3; ++i) {
    colorRadio_[i] = Control<QRadioButton>(QStringLiteral("RadioColor%1").arg(i + 1), radioTexts[i]);
    colorLayout->addWidget(colorRadio_[i], i, 0);
  }
  swatch_ = Control<QFrame>("ShapeColor");
  swatch_->setMinimumSize(80, 60);
  // Column 1 across the three radio rows, so the colour stands to the right of the choices, as the
  // text of the third one says.
  colorLayout->addWidget(swatch_, 0, 1, 3, 1);
  auto* presetRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* preset = Control<QPushButton>(QStringLiteral("ButtonPreset%1").arg(i + 1));
    preset->setAutoDefault(false);
    preset->setFixedSize(40, 24);
    preset->setStyleSheet(styleOf(kPresetColors[i]));
    // i is captured by value, since the loop variable is gone by the time of the click.
    connect(preset, &QPushButton::clicked, this, [this, i] { setSwatch(kPresetColors[i]); });
    presetRow->addWidget(preset);
  }
  auto* change = button(QStringLiteral("색상변경"), "ButtonColorChange");
  auto* table = button(QStringLiteral("사용중인 색상들 보기"), "ButtonColorTable");
  presetRow->addWidget(change);
  presetRow->addStretch();
  colorLayout->addLayout(presetRow, 3, 0, 1, 2);
  colorLayout->addWidget(table, 4, 0, Qt::AlignLeft);
  colorLayout->setRowStretch(5, 1);
  connect(change, &QPushButton::clicked, this, [this] { changeColor(); });
  connect(table, &QPushButton::clicked, this, [this] {
    // Created on the stack and run modally, so it is destroyed when the click handler ends, before
    // its parent.
    TFormColorTable colorTable(this);
    colorTable.exec();
  });

  // 4. web backup switch
  auto* web = new QWidget;
  auto* webLayout = new QVBoxLayout(web);
  for (const QString& text :
       {QStringLiteral("웹서버백업은 프로그램의 자료를 인터넷의 웹서버에 보관해 두는 기능입니다."),
        QStringLiteral("컴퓨터의 고장이나 바이러스 등으로 자료가 손상되었을 때 보관된 자료로 복구할 수 있습니다."),
        QStringLiteral("보관되는 자료는 암호가 걸린 압축파일로 만들어집니다."),
        QStringLiteral("이 기능을 사용하려면 아래 항목을 선택하십시오.")})
    webLayout->addWidget(line(text));
  autoBack_ = Control<QCheckBox>("CheckBoxAutoBack", QStringLiteral("1. 웹서버에 자료보관 기능을 사용합니다."));
  webLayout->addWidget(autoBack_);
  webLayout->addStretch();

  tabs_->addTab(basic, QStringLiteral(" 1.기본설정   "));
  tabs_->addTab(server, QStringLiteral(" 2.서버경로지정   "));
  tabs_->addTab(colors, QStringLiteral(" 3.화면색상지정   "));
  tabs_->addTab(web, QStringLiteral(" 4.웹서버백업 "));

  auto* help = button(QStringLiteral("도움말[F1]"), "ButtonHelp");
  // The same page as F1 in keyPressEvent; change both together.
  connect(help, &QPushButton::clicked, this, [] { OpenHelpPage("u_diz132", "u"); });
  auto* saveButton = button(QStringLiteral("저장[F12]"), "ButtonSave");
  auto* cancel = button(QStringLiteral("저장취소[Esc]"), "ButtonCancel");
  connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(cancel);

  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs_);
  main->addLayout(buttons);
  // The window takes the size its layout asks for and cannot be resized by hand.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

// The settings are read at each showing, so changes dropped by a cancel do not come back when the
// same dialog is opened again. Index 1 is the data folder tab, the purpose the window is named
// for.
void TFormQMServer::showEvent(QShowEvent* event) {
  load();
  tabs_->setCurrentIndex(1);
  DialogFrame::showEvent(event);
}

// F12 and F1 count only without modifiers; every other key goes on to DialogFrame.
void TFormQMServer::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F12) {
    save();
    return;
  }
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
    OpenHelpPage("u_diz132", "u");
    return;
  }
  DialogFrame::keyPressEvent(event);
}

// The reverse of values(): each setting read here is collected again there, so a new one must be
// added to both, or a save would write its default over the stored value.
void TFormQMServer::load() {
  // The program's current title is the application name: the start-up settings put it there and leave the
  // display name empty, so that window captions carry no program name after them.
  const ServerSettings s = ReadServerSettings(QCoreApplication::applicationName().toStdString());
  serverName_->setText(QString::fromStdString(s.serverName));
  appName_->setText(QString::fromStdString(s.appName));
  appMode_->setChecked(s.appMode);
  homePage_->setChecked(s.homePageMode);
  autoSave_->setChecked(s.autoSaveMode);
  fullScreen_->setChecked(s.dispFullMode);
  dateShow_->setChecked(s.dateShowMode);
  autoBack_->setChecked(s.autoBackMode);
  // Needs a mode from 1 to 3, as the array has three entries: mode 2 checks colorRadio_[1], the
  // automatic change.
  colorRadio_[s.colorMode - 1]->setChecked(true);
  // The stored colour is shown in every mode, also when the radio choice does not use it.
  setSwatch(s.colorUser);
}

// Builds the settings from the controls alone and writes nothing, so it can be called at any time
// after construction.
ServerSettings TFormQMServer::values() const {
  ServerSettings s;
  s.serverName = serverName_->text().toStdString();
  s.appName = appName_->text().toStdString();
  s.appMode = appMode_->isChecked();
  s.homePageMode = homePage_->isChecked();
  s.autoSaveMode = autoSave_->isChecked();
  s.dispFullMode = fullScreen_->isChecked();
  s.dateShowMode = dateShow_->isChecked();
  s.autoBackMode = autoBack_->isChecked();
  // Turns the radio position back into the mode: the third button gives 3, the second 2. The
  // first, or none checked, gives 1, so the result stays in the range load() needs.
  s.colorMode = colorRadio_[1]->isChecked() ? 2 : colorRadio_[2]->isChecked() ? 3 : 1;
  // Taken from the number kept beside the swatch, not read back from its style sheet. It is saved
  // in each mode, so the user's own colour survives a change to mode 1 or 2.
  s.colorUser = swatchColor_;
  return s;
}

// accept() is reached only when the write has returned without an exception. On failure the
// message is shown, the dialog keeps its contents and the result is false.
bool TFormQMServer::save() {
  try {
    WriteServerSettings(values());
  } catch (const std::exception& e) {
    ShowMessageBox(e.what());
    return false;
  }
  accept();
  return true;
}

// Number and painted colour change together here. Setting only one of them would let the dialog
// save a colour other than the one it shows.
void TFormQMServer::setSwatch(ColorNumber color) {
  swatchColor_ = color;
  swatch_->setStyleSheet(styleOf(color));
}

void TFormQMServer::browseNetwork() {
  const QString folder = chooseFolder_(this, serverName_->text());
  // An empty answer is a cancel; the path typed before must not be wiped by it.
  if (!folder.isEmpty()) serverName_->setText(folder);
}

void TFormQMServer::changeColor() {
  // The chooser works with Qt colours and the settings with Windows numbers, so the value is
  // converted on the way in and again on the way out.
  if (const auto chosen = chooseColor_(this, fromWindowsColor(swatchColor_))) {
    setSwatch(toWindowsColor(*chosen));
    // A colour of the user's own choosing belongs to mode 3, so choosing one selects that mode. A
    // cancel changes neither colour nor mode.
    colorRadio_[2]->setChecked(true);
  }
}

// Returns the dialog prepared but not shown. The caller runs it and should delete it; the parent
// only removes it when it is destroyed itself.
QFileDialog* NewServerFileDialog(QWidget* parent, const QString& startFolder) {
  auto* dialog = new ProgramFileDialog(parent, QStringLiteral("네트워크 검색"), startFolder);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Existing files only: the user has to point at a file that is really there, and its folder is
  // then known to exist.
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("서버설정파일 (*.ini)"), QStringLiteral("데이타베이스화일(*.dbf) (*.dbf)"),
                          QStringLiteral("모든화일(*.*) (*)")});
  dialog->selectFile(QStringLiteral("SERVER.INI"));
  return dialog;
}

TFormColorTable::TFormColorTable(QWidget* parent)
    : DialogFrame(parent, {.name = "FormColorTable",
                           .caption = QStringLiteral(" 자동색상표 보기"),
                           .key = "uColorTable",
                           .top = 150,
                           .left = 200}) {
  auto* grid = new QGridLayout;
  for (std::size_t i = 0; i < kAutoColors.size(); ++i) {
    // The number is padded to eight hexadecimal digits and put in capitals, so 255 would read
    // 000000FF. Object names count from 1, the index from 0.
    auto* swatch = Control<QLabel>(QStringLiteral("Swatch%1").arg(i + 1),
                                   QStringLiteral("%1").arg(kAutoColors[i], 8, 16, QLatin1Char('0')).toUpper());
    swatch->setAlignment(Qt::AlignCenter);
    swatch->setMinimumSize(90, 40);
    swatch->setStyleSheet(styleOf(kAutoColors[i]));
    // Four to a row: index 6, named Swatch7, goes to row 1, column 2.
    grid->addWidget(swatch, static_cast<int>(i / 4), static_cast<int>(i % 4));
  }
  auto* ok = button(QStringLiteral("확인[Esc]"), "ButtonOK");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(ok, 0, Qt::AlignRight);
}
