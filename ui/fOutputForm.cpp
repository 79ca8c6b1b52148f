#include "ui/fOutputForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <vector>

#include "desktop/Export.h"
#include "desktop/ListSeparator.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/SingleInstance.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "settings/Csetting.h"
#include "store/Cdaybook.h"
#include "ui_fOutputForm.h"

TOutputForm* OutputForm = nullptr;

std::function<QString(QFileDialog&)> TOutputForm::ChooseFile = [](QFileDialog& dialog) {
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
};

namespace {

// The volume and file number tell one file, whatever path leads to it.
bool sameFile(const FileIdentity& a, const AnsiString& other) {
  const FileIdentity identity = IdentityOf(other);
  return identity.exists && identity.device == a.device && identity.inode == a.inode;
}

// Why the export may not write this file, or "" when it may: one answer to
// "replace?" must never cost the program its own files.
QString refusalOf(const AnsiString& fileName) {
  const FileIdentity target = IdentityOf(fileName);
  if (!target.exists) return QString();
  if (!IsRegularFile(fileName))
    return QCoreApplication::translate("TOutputForm", "Cannot write %1: it is not a regular file.").arg(ToQString(fileName));
  const std::pair<AnsiString, QString> own[] = {
      {CurrentSession().Memos().Setting->DaybookFile,
       QCoreApplication::translate("TOutputForm", "Cannot write %1: it is Respito's own record file, which holds the memos. Please choose another file.")},
      {TRegistry::StoreFileName(),
       QCoreApplication::translate("TOutputForm", "Cannot write %1: it is Respito's own settings file. Please choose another file.")},
      {SingleInstance::LockFileOf(CurrentSession().Memos().Setting->DaybookFile),
       QCoreApplication::translate("TOutputForm", "Cannot write %1: it is Respito's own lock file. Please choose another file.")},
  };
  for (const auto& [file, refusal] : own)
    if (sameFile(target, file)) return refusal.arg(ToQString(fileName));
  return QString();
}

}  // namespace

TOutputForm::TOutputForm(QWidget* parent)
    : QDialog(parent, DialogBorder | Qt::MSWindowsFixedSizeDialogHint),
      ui(new Ui::TOutputForm) {
  ui->setupUi(this);
  SpeedButton1 = ui->SpeedButton1;
  RadioGroup1 = ui->RadioGroup1;
  GroupBox1 = ui->GroupBox1;
  DateTimePicker1 = ui->DateTimePicker1;
  DateTimePicker2 = ui->DateTimePicker2;
  StaticText1 = ui->StaticText1;
  StaticText2 = ui->StaticText2;
  chbOutputTime = ui->chbOutputTime;
  btnOK = ui->btnOK;
  btnCancel = ui->btnCancel;
  Edit1 = ui->Edit1;
  StaticText3 = ui->StaticText3;
  rbText = ui->rbText;
  rbExcel = ui->rbExcel;
  rbCalendar = ui->rbCalendar;
  // The first of the tab order has the focus when the dialog opens.
  btnOK->setFocus();
  // A locale whose short date has a two-digit year ("16.12.26") would leave
  // the century to guessing; the pickers show all four digits.
  for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
    QString format = picker->locale().dateFormat(QLocale::ShortFormat);
    if (!format.contains("yyyy")) format.replace("yy", "yyyy");
    picker->setDisplayFormat(format);
  }
  // A longer caption ("Dateiname:") keeps its distance from the field.
  const int fieldLeft = StaticText3->x() + StaticText3->sizeHint().width() + 6;
  if (fieldLeft > Edit1->x()) {
    Edit1->setGeometry(fieldLeft, Edit1->y(), SpeedButton1->x() - 4 - fieldLeft, Edit1->height());
    StaticText3->resize(StaticText3->sizeHint().width(), StaticText3->height());
  }
  setFixedSize(size());
  connect(SpeedButton1, &QToolButton::clicked, this, Handled(this, &TOutputForm::SpeedButton1Click));
  connect(btnOK, &QPushButton::clicked, this, Handled(this, &TOutputForm::btnOKClick));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

TOutputForm::~TOutputForm() = default;

void TOutputForm::FormCreate() {
  DateTimePicker1->setDate(QDateOf(Date()));
  DateTimePicker2->setDate(QDateOf(Date()));
  showFileName(ToQString(CurrentSession().Settings().CurDIR + "output.txt"));
}

// A path longer than the field shows its end: the file's name.
void TOutputForm::showFileName(const QString& fileName) {
  Edit1->setText(fileName);
  Edit1->end(false);
}

void TOutputForm::SpeedButton1Click() {
  // Made at the first Browse: a file dialog costs a good part of the start,
  // and kept afterwards so that it starts from the last choice.
  if (OpenDialog1 == nullptr) {
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  }
  OpenDialog1->setWindowTitle(tr("Please browse a file"));
  if (rbText->isChecked())
    OpenDialog1->setNameFilter(tr("Text File (*.txt)"));
  else if (rbExcel->isChecked())
    OpenDialog1->setNameFilter(tr("Excel File (*.csv)"));
  else if (rbCalendar->isChecked())
    OpenDialog1->setNameFilter(tr("Calendar File (*.ics)"));
  const QString chosen = ChooseFile(*OpenDialog1);
  if (chosen.isEmpty()) return;
  const AnsiString name = chosen.toStdString();
  const AnsiString wanted = rbText->isChecked() ? ".txt" : rbExcel->isChecked() ? ".csv" : rbCalendar->isChecked() ? ".ics" : "";
  if (wanted.empty()) return;
  showFileName(ToQString(LowerCase(ExtractFileExt(name)) != wanted ? name + wanted : name));
}

// The export never writes one of the program's own files, and replaces
// another only when the user says so.
bool TOutputForm::mayWrite(const AnsiString& fileName) {
  const QString refusal = refusalOf(fileName);
  if (!refusal.isEmpty()) {
    ShowMessage(refusal, MB_ICONWARNING);
    return false;
  }
  return !IdentityOf(fileName).exists ||
         MessageBox(tr("The file %1 exists already.\nDo you want to replace it?").arg(ToQString(fileName)),
                    tr("Output Options"), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

AnsiString TOutputForm::exportOf(const CDaybook& memos, const std::vector<const CTimeText*>& found, TDateTime upper,
                                 TDateTime lower) const {
  const bool withTime = chbOutputTime->isChecked();
  if (rbCalendar->isChecked())
    return ICalendarOf(memos, found, QTimeZone::systemTimeZone(), QDateTime::currentDateTime(),
                       SingleInstance::RealRecordFile(memos.Setting->DaybookFile));
  if (rbExcel->isChecked()) return CsvExportOf(memos, found, withTime, ListSeparatorOf());
  return TextExportOf(memos, upper, lower, withTime);
}

void TOutputForm::btnOKClick() {
  const TDateTime from = DateOf(DateTimePicker1->date());
  const TDateTime to = DateOf(DateTimePicker2->date());
  const AnsiString fileName = Edit1->text().trimmed().toStdString();
  if (from > to) {
    ShowMessage(tr("The From date %1 lies after the To date %2.").arg(ToQString(DateToStr(from)), ToQString(DateToStr(to))),
                MB_ICONWARNING);
    return;
  }
  if (fileName.empty()) {
    ShowMessage(tr("Please give the name of the file to write the memos to."), MB_ICONWARNING);
    return;
  }
  // Both days are whole: from the start of the From day to the last second
  // of the To day, as memos are kept to the second.
  const TDateTime lower = from;
  const TDateTime upper = to + EncodeTime(23, 59, 59, 0);
  try {
    const CDaybook& memos = CurrentSession().Memos();
    const std::vector<const CTimeText*> found = memos.MemosOfPeriod(upper, lower);
    if (found.empty()) {
      ShowMessage(tr("There are no memos from %1 to %2.").arg(ToQString(DateToStr(from)), ToQString(DateToStr(to))));
      return;
    }
    const AnsiString text = exportOf(memos, found, upper, lower);
    if (!mayWrite(fileName)) return;
    WriteWholeFile(fileName, text);
    ShowMessage(found.size() == 1 ? tr("1 memo was written to %1.").arg(ToQString(fileName))
                                  : tr("%1 memos were written to %2.").arg(found.size()).arg(ToQString(fileName)));
  } catch (const EFCreateError& error) {
    // The export words its own message, and the system's reason belongs in it.
    ShowMessage(tr("Cannot write %1: %2")
                    .arg(ToQString(fileName), error.Reason.empty() ? tr("it cannot be made") : ToQString(error.Reason)),
                MB_ICONERROR);
    return;
  } catch (const Exception& error) {
    ShowMessage(error.Message, MB_ICONERROR);
    return;
  }
  accept();
}

// After the message box of an export the dialog goes too, and a window
// manager then leaves the focus nowhere: the main window takes it back
// however the dialog closes.
void TOutputForm::done(int result) {
  QDialog::done(result);
  if (parentWidget() != nullptr) parentWidget()->activateWindow();
}

// Every opening shows the file's name, wherever the last one left the cursor.
void TOutputForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Edit1->end(false);
}

void TOutputForm::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, btnCancel)) QDialog::keyPressEvent(event);
}
