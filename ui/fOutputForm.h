// The Output Options dialog: exports the memos of a period to a text file
// or a spreadsheet file.
#pragma once

#include <memory>

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/DateTime.h"

namespace Ui {
class TOutputForm;
}
class CDaybook;
class CTimeText;
class QCheckBox;
class QDateEdit;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TOutputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOutputForm(QWidget* parent = nullptr);
  ~TOutputForm() override;

  QToolButton* SpeedButton1;
  QGroupBox* RadioGroup1;
  QGroupBox* GroupBox1;
  QDateEdit* DateTimePicker1;
  QDateEdit* DateTimePicker2;
  QLabel* StaticText1;
  QLabel* StaticText2;
  QCheckBox* chbOutputTime;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QLineEdit* Edit1;
  QLabel* StaticText3;
  QRadioButton* rbText;
  QRadioButton* rbExcel;
  // iCalendar: one event of an hour for each memo.
  QRadioButton* rbCalendar;
  QFileDialog* OpenDialog1 = nullptr;

  // Tests choose the file instead of a user: given the dialog, the chosen
  // name, or an empty text for a cancelled dialog.
  static std::function<QString(QFileDialog&)> ChooseFile;

 public slots:
  void FormCreate();
  void SpeedButton1Click();
  void btnOKClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool mayWrite(const AnsiString& fileName);
  void showFileName(const QString& fileName);
  // The memos found in the kind of file chosen.
  AnsiString exportOf(const CDaybook& memos, const std::vector<const CTimeText*>& found, TDateTime upper,
                      TDateTime lower) const;
  std::unique_ptr<Ui::TOutputForm> ui;
};

extern TOutputForm* OutputForm;
