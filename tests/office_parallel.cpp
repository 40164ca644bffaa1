// tessaline-batch with several offices against the real LibreOffice: one
// office per worker, every output right, the report in list order.
#include "QtPrinters.h"
#include "office_bridge_fixtures.h"

#include "office/uno/LibreOfficeBridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>

using namespace tess;
using namespace tess::test;
using tess::uno::LibreOfficeBridge;

namespace {

// Inputs numbered 1 to count, each with its number in every sheet, stored as
// .ods by one office.
QStringList makeInputs(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList files;
    LibreOfficeBridge maker;
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i);
        const QString flat = folder + "/source.fods";
        writeFlatSpreadsheet(flat, {{"Apple " + number, "apple"}, {"pineapple " + number}});
        files << folder + QStringLiteral("/file%1.ods").arg(i, 2, 10, QLatin1Char('0'));
        processFile(maker, flat, files.last());
        QFile::remove(flat);
    }
    return files;
}

bool processRuns(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST(ParallelOffices, TheBatchCommandWithTwoJobsStoresEveryFileRightAndReportsInListOrder) {
    const QString program = QStringLiteral(TESSALINE_PROGRAM_DIR) + "/tessaline-batch";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the tessaline-batch target first";
    QTemporaryDir root;
    const QStringList inputs = makeInputs(root.filePath("in"), 20);
    QDir().mkpath(root.filePath("out"));

    // The list comes on standard input.
    QProcess batch;
    batch.start(program, {"--files-from", "-", "--jobs", "2", "--verbose", "--report",
                          root.filePath("report.jsonl"), "--find", "apple", "--replace", "pear",
                          "--output", root.filePath("out")});
    ASSERT_TRUE(batch.waitForStarted());
    batch.write(inputs.join('\n').toUtf8() + '\n');
    batch.closeWriteChannel();
    ASSERT_TRUE(batch.waitForFinished(300000));
    const QString errors = QString::fromUtf8(batch.readAllStandardError());
    EXPECT_EQ(batch.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString(); // no progress line on a pipe

    const QStringList lines =
        QString::fromUtf8(batch.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 21);
    // Now and then an office dies by itself; the summary then says how often.
    EXPECT_EQ(QString(lines.last())
                  .remove(QRegularExpression(
                      ", \\d+ (processed again after|stored before) the office died")),
              "Done: 20 files, 20 ok, 0 failed; 60 cells changed in 20 files.");
    static const QRegularExpression line(
        R"(^\[(\d+)/20\] ok      (\S+) -> (\S+): 3 cells changed \([^)]*\)( \((processed again|stored before) .*\))? \[worker ([12]), office pid (\d+)\]$)");
    QSet<int> positions;
    QSet<QString> workers;
    QSet<qint64> pids;
    for (const QString& text : lines.mid(0, 20)) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int position = match.captured(1).toInt();
        positions.insert(position);
        EXPECT_EQ(match.captured(2), inputs[position - 1]);
        workers.insert(match.captured(6));
        pids.insert(match.captured(7).toLongLong());
    }
    EXPECT_EQ(positions.size(), 20);
    EXPECT_EQ(workers, (QSet<QString>{"1", "2"}));
    EXPECT_GE(pids.size(), 2);
    for (const qint64 pid : pids)
        EXPECT_FALSE(processRuns(pid)) << pid; // every office ended with the command

    for (int i = 1; i <= 20; ++i) {
        const QString number = QString::number(i);
        const QString output =
            root.filePath(QStringLiteral("out/file%1.ods").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(sheetTexts(output),
                  (QList<QStringList>{{"pear " + number, "pear"}, {"pinepear " + number}}))
            << output.toStdString();
    }
    EXPECT_EQ(QDir(root.filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 20);

    QFile report(root.filePath("report.jsonl"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = report.readAll().trimmed().split('\n');
    ASSERT_EQ(records.size(), 21);
    for (int i = 0; i < 20; ++i) {
        const QJsonObject record = QJsonDocument::fromJson(records[i]).object();
        EXPECT_EQ(record["position"].toInt(), i + 1);
        EXPECT_EQ(record["input"].toString(), inputs[i]);
        EXPECT_EQ(record["status"].toString(), "ok");
        EXPECT_GT(record["seconds"].toDouble(), 0);
    }
    const QJsonObject totals = QJsonDocument::fromJson(records[20]).object();
    EXPECT_EQ(totals["type"].toString(), "totals");
    EXPECT_EQ(totals["ok"].toInt(), 20);
}
