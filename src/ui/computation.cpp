#include "ui/computation.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <ctime>
#include <exception>

#include "core/cpu_state.h"
#include "core/error.h"
#include "core/stopped.h"

namespace hhlab::ui {

namespace {

// CPU time the calling thread has used, s: unlike the wall time, it does not
// grow while other programs hold the cores.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

Computation::Computation(QObject* parent) : QObject(parent) { worker_ = std::thread([this] { WorkerLoop(); }); }

Computation::~Computation() {
  {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !running_ && !job_; });
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool Computation::Start(const QString& what, std::function<void()> job) {
  if (busy_) return false;
  busy_ = true;
  what_ = what;
  error_.clear();
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
  }
  wake_.notify_one();
  emit Started(what_);
  return true;
}

void Computation::Wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return !running_ && !job_; });
}

void Computation::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || job_; });
      if (quit_) return;
      job.swap(job_);
      running_ = true;
    }
    // A thread the window thread started carries its vector state, which
    // slows the numeric core down; and a job may leave it dirty for the next.
    ClearUpperVectorState();
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = ThreadCpuSeconds();
    try {
      job();
    } catch (const Stopped&) {
      // Asked for: the job ended early and committed nothing; the window
      // reads the session's stopped flag and says so.
    } catch (const Error& e) {
      error_ = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
      error_ = QStringLiteral("Internal error: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
      error_ = QStringLiteral("Internal error of unknown kind");
    }
    duration_ = clock.nsecsElapsed() * 1e-9;
    cpuDuration_ = ThreadCpuSeconds() - cpuStart;
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    ended_.notify_all();
    // Finished is delivered on the window thread, where this object lives.
    QMetaObject::invokeMethod(this, &Computation::OnJobEnded, Qt::QueuedConnection);
  }
}

void Computation::OnJobEnded() {
  if (!busy_) return;
  busy_ = false;
  emit Finished(what_, error_);
}

}  // namespace hhlab::ui
