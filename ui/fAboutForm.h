// The About box: the program's picture, its name, the file version read from
// the executable and the maker's web address.
#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class TAboutBox;
}
class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* StaticText1;
  QPushButton* OKButton;

 public slots:
  void FormCreate();
  void StaticText1Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutBox> ui;
};

extern TAboutBox* AboutBox;
