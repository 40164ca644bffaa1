// Two runs of tessaline-batch into one output folder at once, against the
// real LibreOffice: neither loses the other's results silently.
#include "QtPrinters.h"
#include "office_bridge_fixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

using namespace tess;
using namespace tess::test;

namespace {

// The records of a batch report, by input.
QHash<QString, QJsonObject> fileRecords(const QString& report) {
    QHash<QString, QJsonObject> records;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record["type"].toString() == "file")
            records.insert(record["input"].toString(), record);
    }
    return records;
}

} // namespace

TEST(OutputRace, TwoRunsIntoOneFolderEachKeepOrFailEveryFile) {
    const QString program = QStringLiteral(TESSALINE_PROGRAM_DIR) + "/tessaline-batch";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the tessaline-batch target first";
    QTemporaryDir root;
    const QString out = root.filePath("out");
    QDir().mkpath(out);
    QDir().mkpath(root.filePath("in"));
    constexpr int count = 20;
    QStringList inputs;
    for (int i = 1; i <= count; ++i) {
        inputs << root.filePath(QStringLiteral("in/file%1.fods").arg(i, 2, 10, QLatin1Char('0')));
        writeFlatSpreadsheet(inputs.last(), {{"apple " + QString::number(i)}});
    }

    const QString list = root.filePath("list.txt");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(inputs.join('\n').toUtf8() + '\n');
    }

    // The two runs differ only in what replaces "apple".
    const QStringList replacements = {"pear", "plum"};
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString& replacement : replacements) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(program,
                           {"--files-from", list, "--find", "apple", "--replace", replacement,
                            "--output", out, "--report", root.filePath(replacement + ".jsonl")});
    }
    for (auto& run : runs)
        ASSERT_TRUE(run->waitForFinished(300000));

    const QHash<QString, QJsonObject> records[] = {fileRecords(root.filePath("pear.jsonl")),
                                                   fileRecords(root.filePath("plum.jsonl"))};
    for (int i = 1; i <= count; ++i) {
        const QString& input = inputs[i - 1];
        const QString output = out + QStringLiteral("/file%1.ods").arg(i, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(output.toStdString());
        const QList<QStringList> texts = sheetTexts(output);
        ASSERT_EQ(texts.size(), 1);
        ASSERT_EQ(texts[0].size(), 1);
        // Whose copy stands there, and the other run.
        const int kept = texts[0][0] == "pear " + QString::number(i) ? 0 : 1;
        EXPECT_EQ(texts[0][0], replacements[kept] + " " + QString::number(i));
        EXPECT_EQ(records[kept].value(input)["status"].toString(), "ok");
        const QJsonObject other = records[1 - kept].value(input);
        // The other run may have lost the race; it then says so, and never
        // reports a copy that is not there.
        EXPECT_EQ(other["status"].toString(), "failed");
        EXPECT_EQ(other["reason"].toString(),
                  output + " was written by another program during this run.");
    }
    QStringList expected;
    for (int i = 1; i <= count; ++i)
        expected << QStringLiteral("file%1.ods").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              expected);
}
