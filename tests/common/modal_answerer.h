#pragma once
// Answers the modal windows that come up while a command runs: Answer is
// asked about each new one and says whether it dealt with it.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace lytest {

class TModalAnswerer {
public:
  explicit TModalAnswerer(std::function<bool(QWidget*)> Answer) : FAnswer(std::move(Answer))
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (w && w != FLast && FAnswer(w)) {
        // A window made later may live at the same address.
        FLast = w;
        QObject::connect(w, &QObject::destroyed, &FTimer, [this] { FLast = nullptr; });
        ++Answered;
        auto* box = qobject_cast<QMessageBox*>(w);
        Texts << (box ? box->text() : QString());
      }
    });
    FTimer.start();
  }
  // How many windows were answered, and the text of each (empty for a window
  // that is not a message box).
  int Answered = 0;
  QStringList Texts;

private:
  std::function<bool(QWidget*)> FAnswer;
  QTimer FTimer;
  QWidget* FLast = nullptr;
};

// An answer for a TModalAnswerer: a message box is accepted (its text is
// noted in Texts, as every answered window's is); other windows are left alone.
inline bool AcceptBox(QWidget* W)
{
  auto* box = qobject_cast<QMessageBox*>(W);
  if (!box)
    return false;
  box->accept();
  return true;
}

} // namespace lytest
