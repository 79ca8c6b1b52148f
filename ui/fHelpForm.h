// The manual, shown without a web browser; Search for Help On opens it with
// the search field ready, and every place of the term is highlighted.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class THelpForm;
}
class QLineEdit;
class QTextBrowser;

class THelpForm : public QDialog {
  Q_OBJECT
 public:
  explicit THelpForm(QWidget* parent = nullptr);
  ~THelpForm() override;

  // Shows the manual from its start, or with the search field focused.
  void ShowContents();
  void ShowSearch();
  // How many places of the term the manual holds, as highlighted now.
  int Found() const;

  QLineEdit* SearchText;
  QTextBrowser* Manual;

 public slots:
  void SearchTextChange();
  // Enter: the next place of the term.
  void SearchTextReturn();

 private:
  std::unique_ptr<Ui::THelpForm> ui;
};
