// The Hodgkin-Huxley approximation window driven as a user drives it: its
// coefficient groups and ion choice, the squid-axon start, the spike page,
// the reverse problem on the main window's worker with Stop, the curve
// number, the detail button, and closing it.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "fit/fit_table.h"
#include "ui/approx_window.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/param_window.h"
#include "ui/run_chart.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

namespace {

constexpr int kTimeout = 120000;  // ms

void Type(QAbstractSpinBox* field, const QString& text) {
  field->setFocus();
  field->findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(field->findChild<QLineEdit*>(), text);
  QTest::keyClick(field->findChild<QLineEdit*>(), Qt::Key_Return);
}

int Row(std::span<const ApproxCoefficient> group, std::string_view param) {
  for (size_t i = 0; i < group.size(); ++i)
    if (group[i].param == param) return static_cast<int>(i);
  return -1;
}

}  // namespace

class ApproxWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> w_;
  ApproxWindow* a_ = nullptr;

  Session& S() { return w_->session(); }
  // Clicks and waits for the computation the click starts.
  void ClickAndWait(QAbstractButton* b) {
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(done.wait(kTimeout));
  }
  // Buttons wider than their text take a click on the text only: click() is the user's click.
  void ChooseIon(ApproxIon ion) { a_->IonButton(ion)->click(); }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    w_ = std::make_unique<MainWindow>(home_->path());
    w_->show();
    a_ = w_->Approximation();
    a_->ShowInFront();
    QVERIFY(QTest::qWaitForWindowExposed(a_));
  }
  void cleanup() {
    w_.reset();
    home_.reset();
  }

  void StartsInFrontWithTheSodiumChoice() {
    QVERIFY(a_->isVisible());
    QVERIFY(!w_->Parameters()->isVisible());
    QCOMPARE(a_->Status()->text(), QString("Step, Residual="));
    QVERIFY(a_->IonButton(ApproxIon::Na)->isChecked());
    for (int i = 0; i < kApproxNaRows; ++i) QVERIFY(a_->NaBox(i)->isChecked() && a_->NaField(i)->isEnabled());
    for (int i = 0; i < kApproxKRows; ++i) QVERIFY(!a_->KBox(i)->isChecked() && !a_->KField(i)->isEnabled());
    // The fields show the session's values in their units.
    QCOMPARE(a_->NaField(Row(ApproxNaGroup(), "VNaR"))->value(), S().NP.VNaR * 1000);
    QCOMPARE(a_->KField(Row(ApproxKGroup(), "gK"))->value(), S().NP.gK);
    // Stop and "Tolerance=" are here now, and still the main window's.
    QCOMPARE(w_->Button("Stop"), a_->StopButton());
    QCOMPARE(w_->Field("Tolerance"), a_->ToleranceField());
    QVERIFY(!a_->StopButton()->isEnabled());
    // Every explanatory page has its figure or its text.
    for (const char* figure : {"figure activation", "figure deactivation", "figure inactivation"})
      QVERIFY2(a_->Chart(figure) && a_->Chart(figure)->Captions().size() >= 3, figure);
  }

  // After the squid start the fit compares one curve until an ion is chosen again.
  void SquidStartFitsOneCurveUntilAnIonIsChosen() {
    QTest::mouseClick(a_->Button("Set parameters from Hodgkin-Huxley model"), Qt::LeftButton);
    QCOMPARE(S().inputs().samples.NSmpls, 1);
    QCOMPARE(S().NP.a2NaR, 25.0);
    QCOMPARE(a_->NaField(Row(ApproxNaGroup(), "a2NaR"))->value(), 25.0);
    QCOMPARE(a_->NaField(Row(ApproxNaGroup(), "gNaR"))->value(), 120.0);
    QCOMPARE(a_->SpikeField("gNaR")->value(), 120.0);
    ChooseIon(ApproxIon::Na);
    QCOMPARE(S().inputs().samples.NSmpls, 10);
  }

  void KLowersCurveNineToSevenAndChecksItsGroup() {
    Type(a_->CurveNumber(), "9");
    QTRY_VERIFY_WITH_TIMEOUT(!w_->Busy(), kTimeout);
    QCOMPARE(S().inputs().samples.Smpl, 9);
    QVERIFY(a_->FileLabel()->text().endsWith("gNa+0_2steps4_73ms_dt10_7ms.d"));
    // The curve and the model are drawn here as in the main window.
    QVERIFY(a_->Chart("model and experiment")->PointCount("Experiment") > 0);
    QCOMPARE(a_->Chart("model and experiment")->PointCount("Model"),
             w_->Chart("model and experiment")->PointCount("Model"));

    ChooseIon(ApproxIon::K);
    QCOMPARE(a_->CurveNumber()->value(), 7);
    QCOMPARE(S().inputs().samples.NSmpls, 7);
    QCOMPARE(S().run.Vrev_g, S().NP.VK);
    for (int i = 0; i < kApproxNaRows; ++i) QVERIFY(!a_->NaBox(i)->isChecked() && !a_->NaField(i)->isEnabled());
    for (int i = 0; i < kApproxKRows; ++i) {
      const bool b2 = ApproxKGroup()[i].param == "b2K";
      QCOMPARE(a_->KBox(i)->isChecked(), !b2);
      QCOMPARE(a_->KField(i)->isEnabled(), !b2);
      // The boxes are the Simplex menu's items.
      QCOMPARE(w_->FitItem(FitRowByName(ApproxKGroup()[i].param))->isChecked(), !b2);
    }
    QVERIFY(!w_->FitItem(FitRowByName("a1NaR"))->isChecked());

    // A number outside the curves goes back to the current one.
    Type(a_->CurveNumber(), "8");
    QVERIFY(!w_->Busy());
    QCOMPARE(a_->CurveNumber()->value(), 7);
  }

  void SpikePageSetsItsCurrentOnlyWhenThereIsNone() {
    struct Case {
      double Iind, expected;  // pA
    };
    for (const Case c : {Case{0, 300}, Case{150, 150}}) {
      a_->Pages()->setCurrentIndex(ApproxWindow::kCoefficientPage);
      S().run.Iind = c.Iind;  // as the main window's field sets it
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(a_, &activate);
      a_->Pages()->setCurrentIndex(ApproxWindow::kSpikePage);
      QCOMPARE(S().run.Iind, c.expected);
      QCOMPARE(S().NP.If_I_V_or_g, 2);
      QCOMPARE(S().run.t_end, 0.05);
      QCOMPARE(a_->SpikeField("Iind")->value(), std::round(c.expected / (S().NP.Square * 1e6) * 1000) / 1000);
      QCOMPARE(a_->SpikeField("t_end")->value(), 50.0);
    }
    // Back on the coefficient page the curves start again from the first.
    a_->Pages()->setCurrentIndex(ApproxWindow::kCoefficientPage);
    QCOMPARE(S().inputs().samples.Smpl, 1);
    QCOMPARE(a_->CurveNumber()->value(), 1);
  }

  // gNa and gK are shown twice; when the page is applied the spike page's values win.
  void SpikePageConductancesWinOverTheGroups() {
    const int gNa = Row(ApproxNaGroup(), "gNaR"), gK = Row(ApproxKGroup(), "gK");
    // A fitted value has more digits than its field: applying the page keeps them.
    S().NP.b1NaR = 12.3456789;
    a_->ShowFields();
    a_->NaField(gNa)->Show(11);
    a_->KField(gK)->Show(12);
    a_->SpikeField("gNaR")->Show(21);
    a_->SpikeField("gK")->Show(22);
    a_->NaBox(0)->click();  // any box applies the page
    QCOMPARE(S().NP.gNaR, 21.0);
    QCOMPARE(S().NP.gK, 22.0);
    QCOMPARE(S().NP.b1NaR, 12.3456789);
    QCOMPARE(a_->NaField(gNa)->value(), 21.0);
    QCOMPARE(a_->KField(gK)->value(), 22.0);
    // The box unchecked its field and its Simplex item.
    QVERIFY(!a_->NaField(0)->isEnabled());
    QVERIFY(!w_->FitItem(FitRowByName("a1NaR"))->isChecked());
    // A field writes its value at once, converted (mV to V).
    Type(a_->NaField(Row(ApproxNaGroup(), "VNaR")), "45");
    QCOMPARE(S().NP.VNaR, 0.045);
  }

  void ReverseProblemRunsOnTheWorkerAndStops() {
    ChooseIon(ApproxIon::K);
    Type(a_->ToleranceField(), "0.001");
    const double gK = S().NP.gK;
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QPushButton* solve = a_->Button("Solve reverse problem");
    QTest::mouseClick(solve, Qt::LeftButton);
    QCOMPARE(solve->text(), QString("In process"));
    QVERIFY(a_->StopButton()->isEnabled());
    QVERIFY(!a_->KBox(0)->isEnabled());
    QVERIFY(done.wait(kTimeout));
    QVERIFY2(w_->LastError().isEmpty(), qPrintable(w_->LastError()));
    QCOMPARE(solve->text(), QString("Solve reverse problem"));
    QVERIFY(a_->Status()->text().startsWith("nfunk="));
    QVERIFY(S().fit.BestF < S().fit.StartF);
    QVERIFY(S().NP.gK != gK);
    QCOMPARE(a_->KField(Row(ApproxKGroup(), "gK"))->value(), std::round(S().NP.gK * 1000) / 1000);
    QVERIFY(w_->MemoWidget(Memo::Simplex)->isVisible());
    QVERIFY(w_->MemoWidget(Memo::Simplex)->toPlainText().endsWith("Stop Simplex."));

    // Stop ends the next fit after the iteration in progress, even a paused one.
    Type(a_->ToleranceField(), "0.00001");
    const qsizetype lines = w_->MemoWidget(Memo::Simplex)->toPlainText().split('\n').size();
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QTest::mouseClick(solve, Qt::LeftButton);
    QTest::mouseClick(a_->StopButton(), Qt::LeftButton);
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY(done.wait(kTimeout));
    // One iteration, then the end.
    QCOMPARE(w_->MemoWidget(Memo::Simplex)->toPlainText().split('\n').size(), lines + 2);
    QCOMPARE(a_->ToleranceField()->value(), 1.0);
    QVERIFY(!a_->StopButton()->isEnabled());

    // The file button puts the built-in coefficients back.
    QTest::mouseClick(a_->Button("from file"), Qt::LeftButton);
    QCOMPARE(S().NP.gK, gK);
    QCOMPARE(a_->KField(Row(ApproxKGroup(), "gK"))->value(), gK);
    QCOMPARE(S().inputs().samples.Smpl, 0);
    QVERIFY(a_->IonButton(ApproxIon::Na)->isChecked());
    QCOMPARE(S().settings.FitIon, std::string("Na"));
    QVERIFY(w_->FitItem(FitRowByName("a1NaR"))->isChecked());
  }

  void SpikesRunWithTheFittedKinetics() {
    QTest::mouseClick(a_->Button("values from file"), Qt::LeftButton);
    QCOMPARE(S().NP.gNaR, 130.0);
    QCOMPARE(a_->SpikeField("gL")->value(), 0.1);
    // The preparation derives VL from the fixed rest.
    QCOMPARE(a_->SpikeField("VL")->value(), std::round(S().NP.VL * 1e6) / 1000);
    a_->Pages()->setCurrentIndex(ApproxWindow::kSpikePage);
    ClickAndWait(a_->Button("Run"));
    QVERIFY2(w_->LastError().isEmpty(), qPrintable(w_->LastError()));
    QCOMPARE(S().run.n_Draw, 2);
    QVERIFY(a_->Chart("voltage")->PointCount(" V ") > 100);
    for (const char* gate : {"m", "h", "n"}) QVERIFY2(a_->Chart("gates")->PointCount(gate) > 100, gate);
  }

  void DetailsBringTheMainWindowBackAndAway() {
    QPushButton* details = a_->findChild<QPushButton*>("details");
    w_->move(1200, 50);
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(w_->pos().x(), 200);
    QVERIFY(w_->Parameters()->isVisible());
    QCOMPARE(details->text(), QString("Hide detailed information"));
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(w_->pos().x(), 1200);
    QVERIFY(!w_->Parameters()->isVisible());
    QCOMPARE(details->text(), QString("Show detailed information"));
    // The main window's "HH approx." brings this window back in front.
    QTest::mouseClick(details, Qt::LeftButton);
    a_->hide();
    QTest::mouseClick(w_->Button("HH approx."), Qt::LeftButton);
    QVERIFY(a_->isVisible());
    QCOMPARE(w_->pos().x(), 1200);
    QVERIFY(!w_->Parameters()->isVisible());
    QCOMPARE(details->text(), QString("Show detailed information"));
  }

  void Screenshots() {
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    Type(a_->CurveNumber(), "3");
    QTRY_VERIFY_WITH_TIMEOUT(!w_->Busy(), kTimeout);
    QTest::qWait(100);
    QVERIFY(a_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/approx_coefficients.png"));
    a_->Pages()->setCurrentIndex(ApproxWindow::kSpikePage);
    ClickAndWait(a_->Button("Run"));
    QTest::qWait(100);
    QVERIFY(a_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/approx_spikes.png"));
    a_->Pages()->setCurrentIndex(2);
    QVERIFY(a_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/approx_figures.png"));
  }

  void ClosingItEndsTheProgram() {
    QVERIFY(w_->isVisible());
    a_->close();
    QVERIFY(!w_->isVisible());
  }
};

int main(int argc, char** argv) { return RunUiTest<ApproxWindowTest>(argc, argv); }

#include "approx_window_test.moc"
