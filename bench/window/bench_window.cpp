// SPDX-License-Identifier: GPL-3.0-or-later
// The window's work on a big folder, timed against the core's own listing and preview of the same
// folder in the same process. Run by run.sh beside this file, under the offscreen platform.
//
// Usage: bench_window FOLDER [REPEATS [COPY1 COPY2]]
// Prints one line per step: the median time in ms, the core's median it is measured against, the
// ratio of the two.
// COPY1 and COPY2, two more folders made like FOLDER, are renamed once each: by the core (plan,
// run, list again) and by the window's Convert, which does the same steps and shows them.

#include "files/FolderJob.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchRename.h"
#include "window/Dialogs.h"
#include "window/FrmMain.h"
#include "window/FrmMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// The median of `repeats` runs of `work`: the window and the core are compared as medians, as the
// floors are.
double medianMs(int repeats, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

RuleSettings allRules()
{
    RuleSettings s;
    s.set(u"remove-start", true, {QStringLiteral("3")});
    s.set(u"remove-end", true, {QStringLiteral("1")});
    s.set(u"prefix", true, {QStringLiteral("x_")});
    s.set(u"suffix", true, {QStringLiteral(" -y")});
    for (const char16_t *id : {u"underscores", u"dash-spaces", u"capitalise", u"collapse-spaces"})
        s.set(id, true);
    return s;
}

// The same rules, ticked and typed in the window's rules frame.
void setRules(FrmMain &w)
{
    const auto box = [&w](const char *name) { return w.findChild<QCheckBox *>(QLatin1StringView(name)); };
    const auto field = [&w](const char *name) { return w.findChild<QLineEdit *>(QLatin1StringView(name)); };
    for (const char *name : {"ChkVerwijderPre", "ChkAantalTekensPost", "ChkVoegteksttoePre", "ChkTekstPost",
                             "chkUnderscores", "chkSpaties", "ChkHoofdletter", "ChkRemDblSpaces"})
        box(name)->setChecked(true);
    field("AantTekensPre")->setText(QStringLiteral("3"));
    field("AantalTekensPost")->setText(QStringLiteral("1"));
    field("TekstPre")->setText(QStringLiteral("x_"));
    field("TekstPost")->setText(QStringLiteral(" -y"));
}

// Lets the window lay out and paint what changed, as the user would see it.
void settle(FrmMain &w)
{
    // The folder is listed beside the window: wait until the listing is shown.
    while (w.isLooking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    w.repaint();
}

// Every dialog answered at once: a benchmark has nobody to read the summary.
class SilentDialogs final : public Dialogs
{
public:
    void inform(QWidget *, const QString &, const QString &, const QStringList &) override {}
    int choose(QWidget *, const QString &, const QString &, const QStringList &) override { return -1; }
};

void report(const char *step, double ms, const char *against, double baseMs)
{
    std::printf("%-10s %9.2f ms   core %-8s %9.2f ms   ratio %5.2f\n", step, ms, against, baseMs, ms / baseMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window FOLDER [REPEATS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const JournalStore journals{home.filePath(QStringLiteral("journals"))};

    // The core on its own.
    FileList files;
    const double listMs = medianMs(repeats, [&] { files = FolderJob(folder, false).list(QString()).listing.files; });
    const RuleSettings rules = allRules();
    PreviewList preview;
    const double previewMs = medianMs(repeats, [&] { preview = PreviewNames(files, rules); });
    // Example's own steps in the core: the preview, then its plan.
    const double previewPlanMs = medianMs(repeats, [&] {
        const PreviewList names = PreviewNames(files, rules);
        (void)FolderJob(folder).plan(files, names);
    });
    std::printf("%lld files listed, %lld preview names\n", static_cast<long long>(files.size()),
                static_cast<long long>(preview.size()));

    // Start-up: the window built, loaded on the folder and shown.
    const double startMs = medianMs(repeats, [&] {
        FrmMain w(settings, journals);
        w.Form_Load(folder);
        w.show();
        settle(w);
    });

    FrmMain w(settings, journals);
    w.Form_Load(folder);
    w.show();
    settle(w);
    setRules(w);

    const double relistMs = medianMs(repeats, [&] {
        emit w.findChild<QLineEdit *>(QStringLiteral("Filter"))->returnPressed();
        settle(w);
    });
    auto command = [&](int index) {
        return medianMs(repeats, [&] {
            w.frmMenu()->mnuSelectie.at(index)->trigger();
            settle(w);
        });
    };
    const double allMs = command(0);
    const double noneMs = command(1);
    const double invertMs = command(2);
    w.frmMenu()->mnuSelectie.at(0)->trigger();
    // Each Example is timed until its names show, and on until the check of its plan (on a worker)
    // has marked them; the next one starts after that, so the two never compete for the processor.
    std::vector<double> windowPreview;
    std::vector<double> windowExample;
    for (int i = 0; i < repeats; ++i) {
        QEventLoop checked;
        QObject::connect(&w, &FrmMain::previewChecked, &checked, &QEventLoop::quit);
        QTimer::singleShot(30000, &checked, &QEventLoop::quit);
        QElapsedTimer example;
        example.start();
        windowPreview.push_back(medianMs(1, [&] {
            w.findChild<QPushButton *>(QStringLiteral("cmdConvert"))->click();
            settle(w);
        }));
        checked.exec();
        settle(w);
        windowExample.push_back(static_cast<double>(example.nsecsElapsed()) / 1e6);
    }
    const double windowPreviewMs = median(windowPreview);
    const double windowExampleMs = median(windowExample);

    report("start-up", startMs, "listing", listMs);
    report("relist", relistMs, "listing", listMs);
    report("All", allMs, "listing", listMs);
    report("None", noneMs, "listing", listMs);
    report("Invert", invertMs, "listing", listMs);
    report("Preview", windowPreviewMs, "preview", previewMs);
    // Example: the names shown and their plan checked, against the core's preview and plan.
    report("Example", windowExampleMs, "prev+plan", previewPlanMs);

    if (argc > 4) {
        // Convert, once on each of two identical folders: the core's own steps, then the window's.
        const QString coreCopy = QString::fromLocal8Bit(argv[3]);
        const QString windowCopy = QString::fromLocal8Bit(argv[4]);
        const FileList copyFiles = FolderJob(coreCopy, false).list(QString()).listing.files;
        const PreviewList copyPreview = PreviewNames(copyFiles, rules);
        // The core's own steps for a Convert: one read, the plan, the batch, the listing after it.
        const double coreConvertMs = medianMs(1, [&] {
            FolderJob job(coreCopy);
            const BatchResult result = job.convert(
                std::nullopt, [&](FolderJob &planner) { return planner.plan(copyFiles, copyPreview); }, journals);
            (void)job.relistAfter(result, QString());
        });
        FrmMain c(settings, journals);
        SilentDialogs silent;
        c.setDialogs(&silent);
        c.Form_Load(windowCopy);
        c.show();
        settle(c);
        setRules(c);
        QEventLoop finished;
        QObject::connect(&c, &FrmMain::batchFinished, &finished, &QEventLoop::quit);
        QTimer::singleShot(600000, &finished, &QEventLoop::quit);
        const double windowConvertMs = medianMs(1, [&] {
            c.findChild<QPushButton *>(QStringLiteral("cmdConvertFiles"))->click();
            finished.exec();
            settle(c);
        });
        report("Convert", windowConvertMs, "rename", coreConvertMs);
    }

#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
#endif
    return 0;
}
