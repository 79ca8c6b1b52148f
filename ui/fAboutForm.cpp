/*
 * Builds the About box from its design, puts the file version of the running executable in its
 * caption and opens the web page on a click on the address. The constructor runs FormCreate itself
 * once the labels are bound, so a caller has nothing to prepare before showing the dialog. Clicks
 * on the address come through the event filter, because a plain label has no click signal.
 */
#include "ui/fAboutForm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <vector>

#include "desktop/RunTime.h"
#include "platform/VersionInfo.h"
#include "ui_fAboutForm.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, DialogBorder),
      ui(new Ui::TAboutBox) {
  ui->setupUi(this);
  Panel1 = ui->Panel1;
  ProgramIcon = ui->ProgramIcon;
  ProductName = ui->ProductName;
  Version = ui->Version;
  StaticText1 = ui->StaticText1;
  OKButton = ui->OKButton;
  setFixedSize(size());
  // Looks like a link: the colour of an active caption.
  StaticText1->setText(WebSiteAddress());
  QPalette link = StaticText1->palette();
  // Set for all colour groups at once, so the address does not change colour when the window
  // becomes inactive.
  link.setColor(QPalette::WindowText, link.color(QPalette::Active, QPalette::Highlight));
  StaticText1->setPalette(link);
  StaticText1->installEventFilter(this);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  FormCreate();
}

// Defined here and not in the header, because unique_ptr needs the complete Ui::TAboutBox to
// delete it.
TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate() {
  const AnsiString path = ExeName();
  uint32_t handle = 0;
  const uint32_t size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) return;
  std::vector<char> buffer(size);
  // A read that fails after the size was had leaves the design caption.
  if (!GetFileVersionInfoA(path.c_str(), 0, size, buffer.data())) return;
  const char* value = nullptr;
  uint32_t length = 0;
  if (VerQueryValueA(buffer.data(), "StringFileInfo\\040904E4\\FileVersion", &value, &length))
    Version->setText(tr("FileVersion = %1").arg(QString::fromUtf8(value, static_cast<int>(length))));
}

void TAboutBox::StaticText1Click() { OpenWebPage(); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StaticText1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    StaticText1Click();
  return QDialog::eventFilter(watched, event);
}

// When EscapePresses returns true the base class is passed over, as QDialog would close the box by
// rejecting it.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, OKButton)) QDialog::keyPressEvent(event);
}
