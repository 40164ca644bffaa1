// tessaline-batch with several offices, lists of files, shards, the report
// and the quieter output, on the recording fake office.
#include "BatchArgumentFailure.h"
#include "FakeOfficeBridge.h"
#include "QtPrinters.h"
#include "batch/BatchCommand.h"
#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace tess;
using Fault = FakeOfficeBridge::Fault;

namespace {

// What a file of the fake office's empty documents tells of its cells.
const QString unchanged = QStringLiteral(": no cells changed");

struct ParallelBatch : ::testing::Test {
    QTemporaryDir root;
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    std::mutex mutex;
    QList<std::shared_ptr<FakeOfficeBridge>> offices;
    std::function<void(FakeOfficeBridge&, int)> prepare = [](FakeOfficeBridge&, int) {};
    FakeOfficeBridge single; // the office of a run with one worker
    BatchEnvironment environment;

    void SetUp() override {
        QDir().mkpath(path("out"));
        environment.office = &single;
        environment.newOffice = [this] {
            auto office = std::make_shared<FakeOfficeBridge>();
            const std::lock_guard lock(mutex);
            prepare(*office, int(offices.size()) + 1);
            offices << office;
            return std::shared_ptr<OfficeBridge>(office);
        };
        environment.cores = 2;
        environment.out = &out;
        environment.err = &err;
        environment.officeProcessId = [this](OfficeBridge& office) -> qint64 {
            const std::lock_guard lock(mutex);
            for (int i = 0; i < offices.size(); ++i)
                if (offices[i].get() == &office)
                    return 1000 + i;
            return &office == &single ? 999 : -1;
        };
    }
    // Two workers are in the middle of a file at once before either goes on:
    // each waits in the pause after its load until the other has come too.
    void meetInThePause() {
        arrived = 0;
        environment.wait = [this](double) {
            std::unique_lock lock(gateMutex);
            if (++arrived == 2)
                gateOpened.notify_all();
            gateOpened.wait(lock, [this] { return arrived >= 2; });
        };
    }
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    int arrived = 0;

    QString path(const QString& relative) { return root.filePath(relative); }
    QString input(const QString& relative, const QByteArray& content = "input") {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return file;
    }
    int run(QStringList arguments) {
        arguments << "--find"
                  << "a"
                  << "--replace"
                  << "z";
        if (!arguments.contains("--output"))
            arguments << "--output" << path("out");
        return runBatch(parseBatchArguments(arguments), environment);
    }
    QStringList outLines() { return outText.split('\n', Qt::SkipEmptyParts); }
    QStringList sorted(QStringList lines) {
        lines.sort();
        return lines;
    }
    QString stored(const QString& name) {
        QFile file(path("out/" + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<missing>";
    }
    static QString storedFrom(const QString& input) {
        return FakeOfficeBridge::storedText(QUrl::fromLocalFile(input).toString(), {"a -> z"});
    }
    QList<QJsonObject> report(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QJsonObject> records;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                records << QJsonDocument::fromJson(line).object();
        return records;
    }
    int loadsOf(const FakeOfficeBridge& office) {
        return int(office.callsNamed("loadComponentFromURL").size());
    }
};

} // namespace

TEST(BatchArguments, ReadTheOptionsOfParallelAndSharedRuns) {
    const BatchOptions options = parseBatchArguments(
        {"--find", "x", "--replace", "y", "--output", "o", "--jobs", "3", "--report", "r.jsonl",
         "--files-from", "-", "--null", "--shard", "2/5", "--quiet", "--start-timeout", "2.5"});
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.startDeadline, std::chrono::milliseconds(2500));
    EXPECT_EQ(options.reportFile, "r.jsonl");
    EXPECT_EQ(options.filesFrom, "-");
    EXPECT_TRUE(options.nullSeparated);
    EXPECT_EQ(options.shard, (Shard{2, 5}));
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.inputs.isEmpty()); // the list is enough

    const BatchOptions defaults =
        parseBatchArguments({"a.ods", "--find", "x", "--replace", "y", "--output", "o"});
    EXPECT_EQ(defaults.jobs, 0);
    EXPECT_EQ(defaults.startDeadline.count(), 0); // as the environment says
    EXPECT_TRUE(defaults.shard.isWhole());
    EXPECT_FALSE(defaults.quiet);

    const QStringList base = {"a.ods", "--find", "x", "--replace", "y", "--output", "o"};
    const std::pair<QStringList, QString> cases[] = {
        {{"--jobs", "0"}, "--jobs needs a number from 1 to 64, not \"0\""},
        {{"--jobs", "65"}, "--jobs needs a number from 1 to 64, not \"65\""},
        {{"--jobs", "two"}, "--jobs needs a number from 1 to 64, not \"two\""},
        {{"--shard", "3/2"}, "--shard needs K/N with 1 <= K <= N, such as 2/8, not \"3/2\""},
        {{"--null"}, "--null belongs to --files-from"},
        {{"--report"}, "--report needs a value"},
        // As TESSALINE_OFFICE_START_DEADLINE: above 0, below a day.
        {{"--start-timeout", "0"},
         "--start-timeout needs a number of seconds above 0 and below 86400, not \"0\""},
        {{"--start-timeout", "-5"},
         "--start-timeout needs a number of seconds above 0 and below 86400, not \"-5\""},
        {{"--start-timeout", "86400"},
         "--start-timeout needs a number of seconds above 0 and below 86400, not \"86400\""},
        {{"--start-timeout", "nan"},
         "--start-timeout needs a number of seconds above 0 and below 86400, not \"nan\""},
        {{"--start-timeout", "1,5"},
         "--start-timeout needs a number of seconds above 0 and below 86400, not \"1,5\""},
        {{"--start-timeout"}, "--start-timeout needs a value"},
    };
    for (const auto& [extra, message] : cases)
        EXPECT_EQ(failureOf(base + extra), message + " (see --help)")
            << extra.join(' ').toStdString();
}

TEST(BatchArguments, OfficesAreOnePerCoreAtMostEightAndNeverMoreThanTheMachineHolds) {
    BatchEnvironment environment;
    BatchOptions options;
    EXPECT_EQ(batchJobs(options, environment, 100).workers, 1); // no way to make more offices
    environment.newOffice = [] { return std::shared_ptr<OfficeBridge>(); };
    constexpr qint64 MB = 1'000'000;
    constexpr qint64 unknown = -1;
    const std::tuple<int, qint64, int, qsizetype, int, QString> cases[] = {
        // cores, available memory, --jobs, files, workers, the line that says so
        {2, unknown, 0, 100, 2, ""},
        {16, unknown, 0, 100, 8, ""},
        {16, unknown, 12, 100, 12, ""},
        {4, unknown, 0, 3, 3, ""},
        {1, unknown, 0, 100, 1, ""},
        {2, unknown, 1, 100, 1, ""},
        {4, unknown, 0, 0, 1, ""},
        {2, unknown, 4, 100, 2, "--jobs 4 is more than this machine holds; using 2 (2 cores)"},
        {1, unknown, 2, 100, 1, "--jobs 2 is more than this machine holds; using 1 (1 core)"},
        {2, 1400 * MB, 64, 100, 2,
         "--jobs 64 is more than this machine holds; using 2 (2 cores, 1.4 GB available)"},
        {2, 399 * MB, 2, 100, 1,
         "--jobs 2 is more than this machine holds; using 1 (2 cores, 399 MB available)"},
        {16, 1000 * MB, 0, 100, 5,
         "one office per core is more than this machine holds; using 5 (16 cores, 1.0 GB "
         "available)"},
        {16, 1000 * MB, 0, 4, 4, ""}, // fewer files than the machine holds offices
        {16, 1000 * MB, 8, 5, 5, ""},
        {8, 50 * MB, 4, 100, 1,
         "--jobs 4 is more than this machine holds; using 1 (8 cores, 50 MB available)"},
        {8, 64'000 * MB, 64, 100, 8,
         "--jobs 64 is more than this machine holds; using 8 (8 cores, 64.0 GB available)"},
    };
    for (const auto& [cores, memory, jobs, files, workers, capped] : cases) {
        environment.cores = cores;
        environment.availableMemory = [memory = memory]() -> std::optional<qint64> {
            if (memory == unknown)
                return std::nullopt;
            return memory;
        };
        options.jobs = jobs;
        const BatchJobs chosen = batchJobs(options, environment, files);
        EXPECT_EQ(chosen.workers, workers) << cores << " cores, " << memory << " bytes, --jobs "
                                           << jobs << ", " << files << " files";
        EXPECT_EQ(chosen.capped, capped);
    }
}

TEST(BatchArguments, TheMachinesAvailableMemoryIsReadFromTheSystem) {
    const std::optional<qint64> memory = availableMemoryOfMachine();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(*memory, 0);
}

TEST_F(ParallelBatch, LinesComeAsFilesFinishSummaryAndReportInListOrder) {
    const QString a1 = input("in/x/a.ods");
    const QString a2 = input("in/y/a.ods");
    const QString b = input("in/b.ods");
    const QString c = input("in/c.ods");
    const QString d = input("in/d.ods");
    prepare = [](FakeOfficeBridge& office, int) {
        office.refuseToLoad("c.ods", "c.ods is broken");
    };

    const int code = run({a1, a2, b, c, d, "--jobs", "2", "--report", path("report.jsonl")});

    EXPECT_EQ(code, BatchSomeFailed);
    const QString refusedLine = "[2/5] failed  " + a2 + ": would overwrite the result of " + a1;
    const QString failedLine = "[4/5] failed  " + c + ": c.ods is broken";
    const QStringList fileLines = {
        "[1/5] ok      " + a1 + " -> " + path("out/a.ods") + unchanged, refusedLine,
        "[3/5] ok      " + b + " -> " + path("out/b.ods") + unchanged,  failedLine,
        "[5/5] ok      " + d + " -> " + path("out/d.ods") + unchanged,
    };
    const QStringList lines = outLines();
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(sorted(lines.mid(0, 5)), sorted(fileLines));
    EXPECT_EQ(lines.mid(5),
              (QStringList{"Done: 5 files, 3 ok, 2 failed; 0 cells changed in 0 files.",
                           "Failed:", "  " + refusedLine, "  " + failedLine}));
    EXPECT_TRUE(errText.isEmpty()) << errText.toStdString();
    // Of two files with one output name the earlier keeps it, as with one office.
    EXPECT_EQ(stored("a.ods"), storedFrom(a1));
    EXPECT_EQ(stored("d.ods"), storedFrom(d));

    const QList<QJsonObject> records = report(path("report.jsonl"));
    ASSERT_EQ(records.size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i]["type"].toString(), "file");
        EXPECT_EQ(records[i]["position"].toInt(), i + 1);
        EXPECT_EQ(records[i]["input"].toString(), (QStringList{a1, a2, b, c, d}[i]));
        // c.ods never got as far as a replacement; the others were replaced
        // by the document's own replace-all
        EXPECT_EQ(records[i]["route"],
                  i == 3 ? QJsonValue(QJsonValue::Null) : QJsonValue("document"));
        EXPECT_GT(records[i]["seconds"].toDouble(-1), -1);
    }
    EXPECT_EQ(records[1]["status"].toString(), "failed");
    EXPECT_EQ(records[1]["reason"].toString(), "would overwrite the result of " + a1);
    EXPECT_EQ(records[3]["status"].toString(), "failed");
    EXPECT_EQ(records[3]["reason"].toString(), "c.ods is broken");
    EXPECT_EQ(records[3]["output"], QJsonValue(QJsonValue::Null));
    EXPECT_EQ(records[4]["status"].toString(), "ok");
    EXPECT_EQ(records[4]["output"].toString(), path("out/d.ods"));
    EXPECT_EQ(records[5]["type"].toString(), "totals");
    EXPECT_EQ(records[5]["files"].toInt(), 5);
    EXPECT_EQ(records[5]["ok"].toInt(), 3);
    EXPECT_EQ(records[5]["failed"].toInt(), 2);
    // Two offices did the work; the office of a one-worker run was left alone.
    ASSERT_EQ(offices.size(), 2);
    EXPECT_EQ(loadsOf(*offices[0]) + loadsOf(*offices[1]), 5);
    EXPECT_TRUE(single.calls().isEmpty());
}

TEST_F(ParallelBatch, AWorkerWhoseOfficeDiesProcessesItsFileAgainWhileTheOtherGoesOn) {
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << input(QStringLiteral("in/f%1.ods").arg(i));
    prepare = [](FakeOfficeBridge& office, int made) {
        if (made == 1)
            office.failCall("storeToURL", 1, Fault::OfficeDied, "The office died.");
    };
    meetInThePause();
    EXPECT_EQ(run(files + QStringList{"--jobs", "2", "--verbose", "--pause", "0.01"}),
              BatchAllDone);

    const QStringList lines = outLines();
    ASSERT_EQ(lines.size(), 7);
    int retried = 0;
    for (const QString& line : lines.mid(0, 6)) {
        EXPECT_TRUE(line.contains(" ok      ")) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(" \\[worker [12], office pid 100[01]\\]$")))
            << line.toStdString();
        retried += line.contains("(processed again after the office died: The office died.)");
    }
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(lines.last(), "Done: 6 files, 6 ok, 0 failed, 1 processed again after the office "
                            "died; 0 cells changed in 0 files.");
    ASSERT_EQ(offices.size(), 2);
    EXPECT_EQ(offices[0]->officeStarts(), 2);
    EXPECT_EQ(offices[1]->officeStarts(), 1);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(stored(QStringLiteral("f%1.ods").arg(i)), storedFrom(files[i - 1]));
}

TEST_F(ParallelBatch, EveryWorkerHonoursTheDryRunTheMatchingOptionsAndTheKeptFormats) {
    QStringList files;
    for (int i = 1; i <= 4; ++i)
        files << input(QStringLiteral("in/f%1.xlsx").arg(i));
    meetInThePause();
    const auto calls = [&](const QString& name) {
        QList<FakeOfficeBridge::Call> all;
        for (const auto& office : offices)
            all << office->callsNamed(name);
        return all;
    };

    run(files + QStringList{"--jobs", "2", "--pause", "0.01", "--dry-run", "--regex",
                            "--entire-cells", "--keep-formulas", "--match-case"});
    ASSERT_EQ(offices.size(), 2);
    for (const auto& office : offices)
        EXPECT_FALSE(office->callsNamed("replaceAll").isEmpty()); // both did work
    EXPECT_TRUE(calls("storeToURL").isEmpty());
    for (const auto& call : calls("replaceAll"))
        EXPECT_EQ(
            call.arguments.mid(1),
            (QStringList{"a [match case, regular expression, entire cells, text constants]", "z"}));
    EXPECT_TRUE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());

    offices.clear();
    meetInThePause();
    run(files + QStringList{"--jobs", "2", "--pause", "0.01", "--format", "keep"});
    ASSERT_EQ(calls("storeToURL").size(), 4);
    for (const auto& store : calls("storeToURL"))
        EXPECT_EQ(std::get<QString>(store.properties.value(0).value), "Calc MS Excel 2007 XML");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"f1.xlsx", "f2.xlsx", "f3.xlsx", "f4.xlsx"}));
}

TEST_F(ParallelBatch, FilesFromAListWithNulSeparatorsAndTheArguments) {
    const QString odd = input("in/line\nbreak.ods");
    const QString plain = input("in/plain.ods");
    const QString argument = input("other/arg.ods");
    QFile list(path("list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QFile::encodeName(odd) + '\0' + QFile::encodeName(path("in/bad")) + "\xff.ods" +
               '\0' + QFile::encodeName(plain) + '\0');
    list.close();

    EXPECT_EQ(run({argument, "--files-from", path("list"), "--null", "--jobs", "1", "--quiet"}),
              BatchSomeFailed);
    // --quiet: no lines for the files that went through.
    EXPECT_EQ(
        outLines(),
        (QStringList{"skipped " + path("in/bad\\xff.ods") + ": the name is not valid UTF-8",
                     "Done: 3 files, 3 ok, 0 failed, 1 skipped; 0 cells changed in 0 files."}));
    EXPECT_EQ(stored("line\nbreak.ods"), storedFrom(odd));
    EXPECT_EQ(stored("plain.ods"), storedFrom(plain));
    EXPECT_EQ(stored("arg.ods"), storedFrom(argument));
}

TEST_F(ParallelBatch, ShardsOfAFolderTogetherProcessEveryFileOnceAndNeverOverwriteEachOther) {
    QStringList all;
    for (const QString name : {"k.ods", "sub/b.ods", "x/a.ods", "sub/deeper/q.ods", "m.sxc",
                               "c.ods", "y/a.ods", "z.ods"})
        all << input("in/" + name);
    // Sorted: c k m sub/b sub/deeper/q x/a y/a z; x/a.ods falls to shard 3,
    // y/a.ods to shard 1, which does not know whether shard 3 is through.
    QStringList processed;
    QStringList failed;
    for (int shard = 1; shard <= 3; ++shard) {
        outText.clear();
        run({path("in"), "--shard", QStringLiteral("%1/3").arg(shard), "--jobs", "2"});
        for (const QString& line : outLines()) {
            if (line.contains("] ok      "))
                processed << line.section("ok      ", 1).section(" -> ", 0, 0);
            else if (line.startsWith("["))
                failed << line;
        }
    }
    EXPECT_EQ(failed, QStringList{"[3/3] failed  " + path("in/y/a.ods") +
                                  ": would overwrite the result of " + path("in/x/a.ods")});
    processed.sort();
    all.removeOne(path("in/y/a.ods"));
    all.sort();
    EXPECT_EQ(processed, all);
    EXPECT_EQ(stored("a.ods"), storedFrom(path("in/x/a.ods")));
}

TEST_F(ParallelBatch, AShardDecidesAsOneRunWouldAboutFilesOfOtherShards) {
    const QString book = input("in/a.ods");   // sorted first: shard 1
    const QString table = input("in/a.xlsx"); // shard 2
    // Shard 1 would replace a.ods by its own copy, as one run would first.
    run({table, book, "--shard", "2/2", "--in-place", "--output", path("in")});
    EXPECT_EQ(outLines().first(),
              "[1/1] failed  " + table + ": would overwrite the result of " + book);
    // Without --in-place shard 1 may not write a.ods, which stays a listed file.
    outText.clear();
    run({table, book, "--shard", "2/2", "--output", path("in")});
    EXPECT_EQ(outLines().first(),
              "[1/1] failed  " + table + ": would overwrite the listed file " + book);
    EXPECT_EQ(QFile(book).size(), 5); // "input", untouched
}

TEST_F(ParallelBatch, AnEmptyShardIsNoFailure) {
    input("in/only.ods");
    EXPECT_EQ(run({path("in"), "--shard", "2/2"}), BatchAllDone);
    EXPECT_EQ(outLines(),
              QStringList{"Done: 0 files, 0 ok, 0 failed; 0 cells changed in 0 files."});
    EXPECT_TRUE(offices.isEmpty());
}

TEST_F(ParallelBatch, NoOfficeForAnyWorkerMeansTheRunCannotStartAndTheReportSaysWhy) {
    input("in/a.ods");
    input("in/b.ods");
    prepare = [](FakeOfficeBridge& office, int) {
        office.failCall("serviceManager", 1, Fault::Failure, "soffice was not found");
    };
    EXPECT_EQ(run({path("in"), "--jobs", "2", "--report", path("r.jsonl")}), BatchCannotStart);
    EXPECT_EQ(errText, "tessaline-batch: soffice was not found\n");
    EXPECT_TRUE(outText.isEmpty());
    const QList<QJsonObject> records = report(path("r.jsonl"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["type"].toString(), "totals");
    EXPECT_EQ(records[0]["files"].toInt(-1), 0);
    EXPECT_EQ(records[0]["cannotStart"].toString(), "soffice was not found");
}

TEST_F(ParallelBatch, AWorkerWithoutAnOfficeLeavesItsFilesToTheOthersAndSaysSo) {
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << input(QStringLiteral("in/f%1.ods").arg(i));
    environment.cores = 3;
    prepare = [](FakeOfficeBridge& office, int made) {
        if (made == 2)
            office.failCall("serviceManager", 1, Fault::Failure, "soffice would not start");
    };
    EXPECT_EQ(run({path("in"), "--jobs", "3", "--report", path("r.jsonl")}), BatchAllDone);
    ASSERT_EQ(offices.size(), 3);
    int loads = 0;
    for (const auto& office : offices)
        loads += loadsOf(*office);
    EXPECT_EQ(loads, 6);
    EXPECT_EQ(loadsOf(*offices[1]), 0);
    for (const QString& file : files)
        EXPECT_EQ(stored(QFileInfo(file).completeBaseName() + ".ods"), storedFrom(file));
    // Which worker got the broken office depends on the threads' order.
    static const QRegularExpression warning(
        "^tessaline-batch: warning: the office of worker [123] could not be started, so the "
        "other workers took its files: soffice would not start\n$");
    EXPECT_TRUE(warning.match(errText).hasMatch()) << errText.toStdString();
    EXPECT_EQ(outLines().last(), "Done: 6 files, 6 ok, 0 failed; 0 cells changed in 0 files.");
    const QList<QJsonObject> records = report(path("r.jsonl"));
    ASSERT_EQ(records.size(), 7);
    EXPECT_EQ(records.last()["ok"].toInt(), 6);
    EXPECT_FALSE(records.last().contains("cannotStart"));
}

TEST_F(ParallelBatch, AReportThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    input("in/a.ods");
    EXPECT_EQ(run({path("in"), "--report", path("missing/r.jsonl")}), BatchCannotStart);
    EXPECT_EQ(errText, "tessaline-batch: The report file " + path("missing/r.jsonl") +
                           " could not be written: No such file or directory.\n");
    EXPECT_TRUE(single.calls().size() <= 1); // at most the office check
}
