// The leftovers of ended programs' offices, removed by the workers of one run
// that all start an office at once: no running office is needed.
#include "office/uno/OfficeLeftovers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace tess::uno;

TEST(OfficeLeftoverCleaners, WorkersCleaningAtOnceRemoveEveryProfileOnceAndWhole) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(10000));
    const qint64 endedId = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(10000));

    constexpr int profiles = 30;
    for (int i = 0; i < profiles; ++i) {
        const QString profile =
            temp.filePath(QStringLiteral("tessaline-office-%1_0-P%2").arg(endedId).arg(i));
        for (int j = 0; j < 20; ++j) {
            const QString folder = QStringLiteral("%1/user/d%2").arg(profile).arg(j);
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile file(folder + "/registrymodifications.xcu");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    const QByteArray previousTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    std::atomic<int> removed{0};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back(QThread::create([&] { removed += removeLeftoversOfEndedPrograms(); }));
        workers.back()->start();
    }
    for (auto& worker : workers)
        worker->wait();
    if (hadTemp)
        qputenv("TMPDIR", previousTemp);
    else
        qunsetenv("TMPDIR");

    EXPECT_EQ(removed.load(), profiles);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}
