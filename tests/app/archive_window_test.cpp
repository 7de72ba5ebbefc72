// The archive window: its table, narrowing and sorting, opening a history with
// gap marks into the main window, a damaged archive, filing every reading, and
// the synchronisation worker stopped from the window.
#include <atomic>
#include <thread>

#include "app/archive_dlg.h"
#include "app/archive_filing.h"
#include "app/fetchlog.h"
#include "app/text_param_dlg.h"
#include "app_test_support.h"
#include "archive_samples.h"
#include "history/history_archive.h"
#include "lists/report.h"

namespace {

using A = CArchiveDlg;

QString ArchivePath() { return TempDir() + "/archive/archive.sqlite"; }

// Panel 123 "Склад" visited twice with a gap between; panel 4567 "Цех" once.
void FillArchive() {
  QFile::remove(ArchivePath());
  auto archive = logwick::HistoryArchive::Open(ArchivePath().toStdString(), true);
  archive->File(Visit(123, "Склад", 0), {"COM1"});
  archive->File(Visit(123, "Склад", 15), {"COM1"});
  archive->File(Visit(4567, "Цех", 0), {"COM2"});
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in for the server: reports progress until it is stopped, noting
// the thread it ran on.
struct SlowServer {
  std::atomic<bool> ran{false};
  std::thread::id thread;
  logwick::SyncWorker::Job Job() {
    return [this](const std::string&, const std::string& url, logwick::ISyncView& view,
                  const std::atomic<bool>& cancel) {
      thread = std::this_thread::get_id();
      ran = true;
      logwick::SyncOutcome r;
      r.server = url;
      for (std::size_t done = 0; !cancel; done = (done + 1) % 100) {
        view.OnProgress({logwick::SyncStep::Sending, done, 100});
        r.counts.sent = done;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      r.status = logwick::SyncStatus::Cancelled;
      return r;
    };
  }
};

}  // namespace

class ArchiveWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("LOGWICK_ARCHIVE", ArchivePath().toUtf8()); }
  void init() { QSettings("Ormet", "T29 read events").clear(); }

  void TableNarrowsAndSorts() {
    FillArchive();
    A dlg;
    dlg.Refresh();
    QCOMPARE(dlg.ShownPanelCount(), 2);
    auto* table = Ctl<QTableView>(&dlg, A::kIdTable);
    QCOMPARE(table->model()->columnCount(), int(A::kColumnCount));
    const QModelIndex first = table->model()->index(0, 0);
    QCOMPARE(table->model()->index(0, A::kColSerial).data().toString(), QString("123"));
    QCOMPARE(table->model()->index(0, A::kColEvents).data().toString(), QString("20"));
    QCOMPARE(table->model()->index(0, A::kColReadouts).data().toString(), QString("2"));
    QCOMPARE(table->model()->index(0, A::kColGapMarks).data().toString(), QString("1"));
    QVERIFY(first.isValid());

    // Sorting goes by value, not by text: 4567 after 123 ascending, before it descending.
    table->sortByColumn(A::kColSerial, Qt::DescendingOrder);
    QCOMPARE(dlg.PanelAt(0).serial, 4567);
    table->sortByColumn(A::kColEvents, Qt::AscendingOrder);
    QCOMPARE(dlg.PanelAt(0).serial, 4567);

    // Narrowing by a part of a serial number or of a configuration name, in any case.
    const std::pair<const char*, int> narrowings[] = {
        {"45", 4567},
        {"СКЛ", 123},
        {"нет такого", 0},
    };
    auto* narrow = Ctl<QLineEdit>(&dlg, A::kIdNarrow);
    for (auto [text, serial] : narrowings) {
      narrow->setText(text);
      QCOMPARE(dlg.ShownPanelCount(), serial ? 1 : 0);
      if (serial) QCOMPARE(dlg.PanelAt(0).serial, serial);
    }
    narrow->clear();
    QCOMPARE(dlg.ShownPanelCount(), 2);
  }

  void OpensAHistoryWithGapRowsIntoTheMainWindow() {
    FillArchive();
    Hooks hooks;
    CLogwickDlg dlg;
    dlg.OnInitDialog();
    WhenModal(A::kIdDialog, [](QDialog* d) {
      auto* a = static_cast<A*>(d);
      QVERIFY(a->SelectPanel({1, 123}));
      Click(d, A::kIdOpen);
    });
    dlg.OnArchive();
    QVERIFY(hooks.texts.isEmpty());

    // The newest read-out's header, the history's twenty events and one mark row between the visits.
    QCOMPARE(Line(&dlg, CLogwickDlg::kIdCountLine), QString("В базе 20 событий"));
    QCOMPARE(Line(&dlg, CLogwickDlg::kIdReadLine), QString("Считано 26/12/2015 14:12:05"));
    CEvListBox* box = dlg.ListBox();
    QCOMPARE(box->GetCount(), 21);
    QCOMPARE(box->GetText(10), QString(logwick::kGapMarkLine));
    QCOMPARE(box->GetKind(10), CEvListBox::RowKind::GapMark);
    QCOMPARE(box->GetKind(9), CEvListBox::RowKind::Event);

    // The text report writes the mark as its own line.
    const QString report = TempDir() + "/history.txt";
    hooks.answers = {report};
    WhenModal(CTextParamDlg::kIdDialog, [](QDialog* d) { Click(d, CTextParamDlg::kIdOk); });
    dlg.OnWriteText();
    const QStringList lines =
        QString::fromStdString(logwick::Cp1251ToUtf8(FileBytes(report).toStdString())).split("\r\n");
    QCOMPARE(lines.count(QString(logwick::kGapMarkLine)), 1);

    // A file read afterwards has no marks.
    hooks.answers = {WriteSample(TempDir() + "/after.t7kev")};
    dlg.OnReadFromFile();
    QCOMPARE(box->GetCount(), 10);
    QCOMPARE(box->GetKind(5), CEvListBox::RowKind::Event);
  }

  void AHistoryLongerThanAFileWritesItsNewestEvents() {
    Hooks hooks;
    CLogwickDlg dlg;
    dlg.OnInitDialog();
    dlg.PutHistoryInPlace(logwick::test::MakeFullList(CT7KEventList::kMaxEvents + 5), {7});
    dlg.FillList();
    QCOMPARE(dlg.ListBox()->GetCount(), int(CT7KEventList::kMaxEvents) + 6);  // no ceiling in the view

    const QString path = TempDir() + "/long.t7kev";
    hooks.answers = {path};
    dlg.OnWriteToFile();
    QCOMPARE(hooks.texts.size(), 1);
    QVERIFY2(hooks.texts[0].contains("последние 100000 из 100005"), qPrintable(hooks.texts[0]));
    CT7KEventList written;
    QVERIFY(logwick::LoadEventFile(path.toStdString(), written).status == logwick::LoadStatus::Loaded);
    QCOMPARE(written.GetCount(), std::size_t{CT7KEventList::kMaxEvents});
    QVERIFY(written[0] == dlg.EventList()[0]);
  }

  void DamagedArchiveIsNamedAndLeftAlone() {
    QDir().mkpath(QFileInfo(ArchivePath()).path());
    QFile f(ArchivePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QByteArray before = FileBytes(ArchivePath());

    Hooks hooks;
    A dlg;
    dlg.Refresh();
    QCOMPARE(dlg.ShownPanelCount(), 0);
    QCOMPARE(hooks.texts.size(), 1);
    QVERIFY2(hooks.texts[0].contains(ArchivePath()), qPrintable(hooks.texts[0]));

    // Filing a reading into it fails with its name and loses nothing.
    logwick::ReadoutResult reading;
    reading.list = Visit(123, "Склад", 0);
    const QString notFiled = logwick::FileReading(reading, 1);
    QVERIFY2(notFiled.contains(ArchivePath()), qPrintable(notFiled));
    QCOMPARE(FileBytes(ArchivePath()), before);
  }

  void FilesEveryReadingUnlessTurnedOff() {
    QFile::remove(ArchivePath());
    logwick::ReadoutResult reading;
    reading.list = Visit(123, "Склад", 0);
    {
      A dlg;
      auto* check = Ctl<QCheckBox>(&dlg, A::kIdArchiveReadings);
      QVERIFY(check->isChecked());  // on by default
      check->setChecked(false);
    }
    QCOMPARE(QSettings("Ormet", "T29 read events").value("Init/ArchiveReadings").toInt(), 0);
    QCOMPARE(logwick::FileReading(reading, 1), QString());
    QVERIFY(!QFile::exists(ArchivePath()));

    logwick::SetArchivesEveryReading(true);
    QVERIFY(A().findChild<QCheckBox*>(QString::number(A::kIdArchiveReadings))->isChecked());
    QCOMPARE(logwick::FileReading(reading, 3), QString());
    reading.status = logwick::ReadoutStatus::Cancelled;
    reading.list = Visit(123, "Склад", 15);
    QCOMPARE(logwick::FileReading(reading, 3), QString());
    reading.list.reset();  // stopped before the event step: nothing to file
    QCOMPARE(logwick::FileReading(reading, 3), QString());

    auto archive = logwick::HistoryArchive::Open(ArchivePath().toStdString(), false);
    const std::vector<logwick::ReadoutInfo> filed = archive->Readouts({1, 123});
    QCOMPARE(filed.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(filed[0].origin), QString("COM3"));
    QVERIFY(!filed[0].partial);
    QVERIFY(filed[1].partial);
  }

  // The reading from the panel is filed once its dialog has closed; a filing
  // that fails says so and still shows what was read.
  void ReadingsFromThePanelAreFiled() {
    QFile::remove(ArchivePath());
    Hooks hooks;
    CLogwickDlg dlg;
    dlg.OnInitDialog();
    dlg.m_nPortNumber = 7;
    bool filedWhileReading = true;
    dlg.SetReadoutJob([&](const logwick::ReadoutSettings&, logwick::IReadoutView&, const std::atomic<bool>&) {
      filedWhileReading = QFile::exists(ArchivePath());
      return logwick::ReadoutResult{.list = Visit(123, "Склад", 0)};
    });
    dlg.OnReadFromPanel();
    QVERIFY(hooks.texts.isEmpty());
    QVERIFY(!filedWhileReading);
    QCOMPARE(Line(&dlg, CLogwickDlg::kIdCountLine), QString("В базе 10 событий"));
    const auto filed = logwick::HistoryArchive::Open(ArchivePath().toStdString(), false)->Readouts({1, 123});
    QCOMPARE(filed.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(filed[0].origin), QString("COM7"));

    QFile::remove(ArchivePath());
    QVERIFY(QDir().mkpath(ArchivePath()));  // a folder where the archive should be
    dlg.SetReadoutJob([&](const logwick::ReadoutSettings&, logwick::IReadoutView&, const std::atomic<bool>&) {
      return logwick::ReadoutResult{.list = Visit(4567, "Цех", 3)};
    });
    dlg.OnReadFromPanel();
    QCOMPARE(hooks.texts.size(), 1);
    QVERIFY2(
        hooks.texts[0].startsWith("Чтение не сохранено в архиве") && hooks.texts[0].contains(ArchivePath()),
        qPrintable(hooks.texts[0]));
    QCOMPARE(Line(&dlg, CLogwickDlg::kIdPanelLine), QString("Прибор Тарвел-7К (с/н 4567)"));
    QVERIFY(QDir().rmdir(ArchivePath()));
  }

  void ServerAddressWithAPasswordIsRefused() {
    FillArchive();
    Hooks hooks;
    SlowServer server;
    A dlg(nullptr, server.Job());
    Ctl<QLineEdit>(&dlg, A::kIdServer)->setText("postgresql://engineer:secret@db.example/logwick");
    Click(&dlg, A::kIdSync);
    QVERIFY(!dlg.Syncing());
    QVERIFY(!server.ran);
    QCOMPARE(hooks.texts.size(), 1);
    QVERIFY(hooks.texts[0].contains("пароль"));
    QVERIFY(!QSettings("Ormet", "T29 read events").contains("Init/ServerUrl"));
  }

  void SyncRunsOnAWorkerAndStops() {
    FillArchive();
    Hooks hooks;
    SlowServer server;
    A dlg(nullptr, server.Job());
    dlg.show();
    const QString url = "postgresql://engineer@db.example/logwick";
    Ctl<QLineEdit>(&dlg, A::kIdServer)->setText(url);
    Click(&dlg, A::kIdSync);
    QVERIFY(dlg.Syncing());
    QCOMPARE(QSettings("Ormet", "T29 read events").value("Init/ServerUrl").toString(), url);
    auto* progress = Ctl<QProgressBar>(&dlg, A::kIdProgress);
    // The window keeps handling events while the worker reports.
    QTRY_COMPARE(progress->maximum(), 100);
    QVERIFY(!Ctl<QPushButton>(&dlg, A::kIdOpen)->isEnabled());
    QVERIFY(server.thread != std::this_thread::get_id());

    Click(&dlg, A::kIdStop);
    QTRY_VERIFY(!dlg.Syncing());
    QVERIFY(Line(&dlg, A::kIdStatus).startsWith("Синхронизация остановлена"));
    QVERIFY(Ctl<QPushButton>(&dlg, A::kIdSync)->isEnabled());
    QVERIFY(hooks.texts.isEmpty());
    QCOMPARE(dlg.ShownPanelCount(), 2);  // reread afterwards
  }

  void ClosingTheWindowStopsTheSyncAndWaits() {
    FillArchive();
    SlowServer server;
    auto* dlg = new A(nullptr, server.Job());
    Ctl<QLineEdit>(dlg, A::kIdServer)->setText("postgresql://engineer@db.example/logwick");
    WhenModal(A::kIdDialog, [](QDialog* d) {
      Click(d, A::kIdSync);
      QTRY_VERIFY(static_cast<A*>(d)->Syncing());
      d->reject();              // Esc or the close box
      QVERIFY(d->isVisible());  // until the worker has ended
    });
    QCOMPARE(dlg->exec(), int(QDialog::Rejected));
    QVERIFY(!dlg->Syncing());
    delete dlg;  // no worker left to join
    QVERIFY(server.ran);
  }
};

LOGWICK_QTEST_MAIN(ArchiveWindowTest)
#include "archive_window_test.moc"
