#include "ui/computation.h"

#include <QElapsedTimer>
#include <QThread>
#include <exception>

#include "core/cpu_state.h"
#include "core/error.h"

namespace hhlab::ui {

Computation::Computation(QObject* parent) : QObject(parent) {}

Computation::~Computation() {
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
}

bool Computation::Start(const QString& what, std::function<void()> job) {
  if (thread_) return false;
  what_ = what;
  error_.clear();
  thread_ = QThread::create([this, job = std::move(job)] {
    // The window thread's vector state would slow the numeric core down.
    ClearUpperVectorState();
    QElapsedTimer clock;
    clock.start();
    try {
      job();
    } catch (const Error& e) {
      error_ = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
      error_ = QStringLiteral("Internal error: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
      error_ = QStringLiteral("Internal error of unknown kind");
    }
    duration_ = clock.nsecsElapsed() * 1e-9;
  });
  // The thread object lives on the window thread, so this arrives there.
  connect(thread_, &QThread::finished, this, &Computation::OnThreadFinished, Qt::QueuedConnection);
  thread_->start();
  emit Started(what_);
  return true;
}

void Computation::Wait() {
  if (thread_) thread_->wait();
}

void Computation::OnThreadFinished() {
  if (!thread_) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  emit Finished(what_, error_);
}

}  // namespace hhlab::ui
