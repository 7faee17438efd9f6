// One worker thread for the window's computations. A job (a run, a fit, a
// file load...) owns the session while it runs; Busy() is true from Start
// until Finished has been delivered on the window thread. The thread lives as
// long as the window: a job starts on a thread whose caches and stack are
// already warm.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace hhlab::ui {

class Computation : public QObject {
  Q_OBJECT

 public:
  explicit Computation(QObject* parent = nullptr);
  // Waits for a job still running (the caller releases Pause and asks it to
  // stop first), then ends the thread.
  ~Computation() override;

  // Hands `job` to the worker thread; false (and nothing started) while
  // another job runs.
  bool Start(const QString& what, std::function<void()> job);
  bool Busy() const { return busy_; }
  QString What() const { return what_; }
  // Wall time of the last job on the worker thread, s.
  double LastDuration() const { return duration_; }
  // CPU time of the last job on the worker thread, s.
  double LastCpuDuration() const { return cpuDuration_; }
  // Blocks until the running job, if any, has ended (its Finished is still delivered).
  void Wait();

 signals:
  void Started(const QString& what);
  // `error` is empty when the job ended normally.
  void Finished(const QString& what, const QString& error);

 private:
  void WorkerLoop();
  void OnJobEnded();

  bool busy_ = false;      // window thread
  QString what_;
  QString error_;          // written by the worker, read after the job ended
  double duration_ = 0;    // likewise
  double cpuDuration_ = 0; // likewise

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::function<void()> job_;  // the job handed over, empty when none waits
  bool running_ = false;       // the worker is inside a job
  bool quit_ = false;
  std::thread worker_;
};

}  // namespace hhlab::ui
