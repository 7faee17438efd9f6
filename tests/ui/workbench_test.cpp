// The main window around the charts: the results of a run on screen, the
// title, the progress of a long run and its Stop key, recent files across
// restarts, and a configuration saved and loaded back.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "io/configuration_file.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"
#include "runs/run_summary.h"
#include "ui/job_progress.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"
#include "ui/results_panel.h"
#include "workbench/session_start.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

namespace {

constexpr int kRunTimeout = 60000;

QString Example(const char* name) { return QString(HHLAB_SOURCE_DIR) + "/examples/" + name; }

bool Finish(MainWindow& w, const std::function<void()>& start) {
  QSignalSpy done(&w, &MainWindow::ComputationFinished);
  start();
  return done.wait(kRunTimeout);
}

QStringList Summary(const Session& s, double R) {
  QStringList lines;
  for (const std::string& l : RunSummaryLines(s, R)) lines << QString::fromStdString(l);
  return lines;
}

}  // namespace

class WorkbenchTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_, settings_;

  std::unique_ptr<MainWindow> NewWindow() {
    auto w = std::make_unique<MainWindow>(home_->path());
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
  }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    // The user's settings in a folder of the test's own.
    settings_ = std::make_unique<QTemporaryDir>();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  }
  void cleanup() {
    home_.reset();
    settings_.reset();
  }

  void ResultsPanelShowsTheCommandLineSummaryAndTheTitleTheModel() {
    auto w = NewWindow();
    QCOMPARE(w->windowTitle(), QString("hhlab - Calmar 1-point - built-in configuration"));
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
    QCOMPARE(w->windowTitle(), QString("hhlab - Calmar 1-point - calmar_spikes.id"));
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));

    // The same file run as `hhlab run` runs it.
    Session s;
    StartSession(s, home_->path().toStdString());
    LoadConfigurationFile(s, Example("calmar_spikes.id").toStdString(), QString(HHLAB_SOURCE_DIR "/examples").toStdString());
    const double R = RunClamp(s);
    const QStringList expected = Summary(s, R);
    QCOMPARE(w->Results()->Lines(), expected);
    QVERIFY(expected[1] != "nSpikes = 0");  // a run that fires
  }

  void EscapeStopsALongRunClampWhileTheBarShowsTheTimeLeft() {
    auto w = NewWindow();
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
    w->session().SetTEnd(60.0);  // a minute of model time: tens of seconds of work
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QSignalSpy done(w.get(), &MainWindow::ComputationFinished);
    QTest::keySequence(w->windowHandle(), QKeySequence("Ctrl+R"));
    QTRY_VERIFY(w->Busy());  // the button's shortcut clicks it a moment later
    QTRY_VERIFY_WITH_TIMEOUT(w->Progress()->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w->Progress()->TimeLeftText().endsWith(" s left"), 5000);
    QVERIFY(w->Progress()->Percent() < 100);
    QTest::keySequence(w->windowHandle(), QKeySequence(Qt::Key_Escape));
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w->session().run.stopped);
    QVERIFY(w->session().run.t < 30.0);
    QVERIFY(!w->Progress()->isVisible());
  }

  void RecentFilesSurviveARestart() {
    QStringList opened;
    {
      auto w = NewWindow();
      for (const char* f : {"calmar_spikes.id", "lyle_spikes.id", "calmar_spikes.id"})
        QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example(f)); }));
      opened = w->Recent()->Files();
    }
    QCOMPARE(opened, QStringList({Example("calmar_spikes.id"), Example("lyle_spikes.id")}));
    auto w = NewWindow();
    QCOMPARE(w->Recent()->Files(), opened);
    // Choosing one opens it.
    auto* item = w->findChild<QAction*>(Example("lyle_spikes.id"));
    QVERIFY(item);
    QVERIFY(Finish(*w, [&] { item->trigger(); }));
    QVERIFY(w->windowTitle().endsWith("lyle_spikes.id"));
    QCOMPARE(w->Recent()->Files().first(), Example("lyle_spikes.id"));
    // Eight at most.
    for (int i = 0; i < 10; ++i) w->Recent()->Add(home_->filePath(QString("f%1.id").arg(i)));
    QCOMPARE(w->Recent()->Files().size(), RecentFiles::kMaxFiles);
    QCOMPARE(w->Recent()->Files().first(), home_->filePath("f9.id"));
  }

  void SavedParametersLoadBackToTheSameRun() {
    const QString path = home_->filePath("mine.id");
    QStringList first;
    {
      auto w = NewWindow();
      QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
      w->Action("Save parameters as...")->trigger();
      QFileDialog* dialog = nullptr;
      QVERIFY(QTest::qWaitFor([&] { return (dialog = w->findChild<QFileDialog*>("saveParamsDialog")) && dialog->isVisible(); }));
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(home_->filePath("mine"));  // ".id" is added
      QSignalSpy done(w.get(), &MainWindow::ComputationFinished);
      static_cast<QDialog*>(dialog)->accept();
      QVERIFY(done.wait(kRunTimeout));
      QVERIFY(QFile::exists(path));
      QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
      first = w->Results()->Lines();
    }
    auto w = NewWindow();
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(path); }));
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
    QCOMPARE(w->Results()->Lines(), first);
  }

  void QuitClosesTheWindow() {
    auto w = NewWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(w->Action("Quit")->shortcut() == QKeySequence("Ctrl+Q"));
    QTest::keySequence(w->windowHandle(), QKeySequence("Ctrl+Q"));
    QTRY_VERIFY(!w->isVisible());
  }
};

int main(int argc, char** argv) { return RunUiTest<WorkbenchTest>(argc, argv); }

#include "workbench_test.moc"
