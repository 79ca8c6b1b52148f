// The floor for Respito's start-up and memory: the smallest Qt 6 program
// that shows a main window with a calendar and a 12 x 2 grid.
#include <QApplication>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QTableWidget>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Floor");
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QCalendarWidget(central));
  layout->addWidget(new QTableWidget(12, 2, central));
  window.setCentralWidget(central);
  window.show();
  return application.exec();
}
