// One computation at a time on a worker thread. The job owns the session for
// its length (the window keeps its hands off meanwhile); its error, if any,
// comes back as words with the Finished signal on the window thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QThread;

namespace hhlab::ui {

class Computation : public QObject {
  Q_OBJECT

 public:
  explicit Computation(QObject* parent = nullptr);
  // Waits for a job still running: the caller releases Pause and asks it to stop first.
  ~Computation() override;

  // Starts `job` on a new worker thread; false (and nothing started) while
  // another job runs.
  bool Start(const QString& what, std::function<void()> job);
  bool Busy() const { return thread_ != nullptr; }
  QString What() const { return what_; }
  // Wall time of the last job on its worker thread, s.
  double LastDuration() const { return duration_; }
  // Blocks until the running job, if any, has ended (its Finished is still delivered).
  void Wait();

 signals:
  void Started(const QString& what);
  // `error` is empty when the job ended normally.
  void Finished(const QString& what, const QString& error);

 private:
  void OnThreadFinished();

  QThread* thread_ = nullptr;
  QString what_;
  QString error_;         // written by the worker, read after it has finished
  double duration_ = 0;  // likewise
};

}  // namespace hhlab::ui
