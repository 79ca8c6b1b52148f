// What the system tells of the machine's sleep and of the session's lock,
// each platform in its own way.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SleepAndLock : public QObject {
  Q_OBJECT
 public:
  // The system's own.
  explicit SleepAndLock(QObject* parent = nullptr);
  // One that tells only what its owner emits, as a test plays the system.
  struct Played {
    bool listening = true;
  };
  SleepAndLock(Played played, QObject* parent) : QObject(parent), listening_(played.listening) {}
  // False where the system tells nothing, so that a sleep must be looked for.
  bool Listening() const { return listening_; }
  // The time the machine has slept since it started, in milliseconds.
  static qint64 SleptMilliseconds();

 signals:
  void PrepareForSleep(bool starting);
  void Locked();
  void Unlocked();

 private slots:
  void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  bool listening_ = false;
};
