// What a run tells people and scripts: the JSON-lines report and the
// progress line.
#include "QtPrinters.h"
#include "batch/ProgressLine.h"
#include "batch/RunReport.h"
#include "core/Failure.h"
#include "engine/ReplacementRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace tess;

namespace {

// Checks the JSON-lines run report and the progress line, using small hand-built file outcomes.
// Three helpers build a written outcome, build a failed one with two failures, and pull positions
// out of a list. The record tests compare the output of fileRecord, skippedRecord and totalsRecord
// byte for byte. ListOrder and RunReport tests check that a file's line waits until every earlier
// position is in, and they read the report file back after each call. The progress tests check the
// text from progressText and clockText, and what ProgressDisplay writes to a pseudo-terminal
// compared with a plain file.
FileOutcome okFile(int position, const QString& name) {
    FileOutcome outcome;
    outcome.position = position;
    outcome.path = "/in/" + name;
    // Only .xlsx is swapped for .ods, so b.xlsx gives /out/b.ods in the expected records and .ods
    // names pass through unchanged. QString(name) makes a copy because replace changes its own
    // object.
    outcome.outputPath = "/out/" + QString(name).replace(".xlsx", ".ods");
    outcome.written = true;
    outcome.route = "dispatch";
    // 0.1234 shows as 0.123 in every expected file record, so file records round seconds to three
    // places.
    outcome.seconds = 0.1234;
    return outcome;
}

FileOutcome failedFile(int position, const QString& name, const QString& reason) {
    FileOutcome outcome = okFile(position, name);
    outcome.written = false;
    // Two failures: the expected records show only the first one's text as the reason, so the
    // Store failure checks that a later failure does not take its place.
    outcome.failures = {{RunStep::Load, reason}, {RunStep::Store, "a later step"}};
    return outcome;
}

// Reduces outcomes to their positions so the ListOrder checks compare plain integer lists.
QList<int> positionsOf(const QList<FileOutcome>& outcomes) {
    QList<int> positions;
    for (const FileOutcome& outcome : outcomes)
        positions << outcome.position;
    return positions;
}

} // namespace

// Fields keep the place where they were first added, even when added again with a new value.
// toJson gives one line of JSON with quotes, backslashes and control characters escaped.
TEST(ReportRecords, KeepTheirFieldOrderAndAreValidJson) {
    ReportRecord record;
    record.add("zeta", 1)
        .add("alpha", "quote \" backslash \\ tab \t newline \n bell \x07 ü")
        .add("none", QJsonValue(QJsonValue::Null))
        .add("flag", true)
        .add("zeta", 2.5); // a field added again keeps its place
    EXPECT_EQ(record.keys(), (QStringList{"zeta", "alpha", "none", "flag"}));
    const QByteArray json = record.toJson();
    // There must be no line feed, so each record stays on one line of the JSON-lines report and
    // the newline inside alpha must come out escaped.
    EXPECT_FALSE(json.contains('\n'));
    // Only the start and the end are fixed; the ü between them is checked by the parse below,
    // which must give back the same text.
    EXPECT_TRUE(
        json.startsWith("{\"zeta\":2.5,\"alpha\":\"quote \\\" backslash \\\\ tab \\t newline "
                        "\\n bell \\u0007 "))
        << json.toStdString();
    EXPECT_TRUE(json.endsWith("\",\"none\":null,\"flag\":true}")) << json.toStdString();
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed["alpha"].toString(), record.value("alpha").toString());
}

// Three outcomes: one with two find-replace sets and a broken formula, one retried, and one
// failed.
TEST(ReportRecords, OneFileAndTheTotals) {
    FileOutcome counted = okFile(1, "a.ods");
    // The second field is a zero-based set index, written one-based as "set" below (0 gives 1, 2
    // gives 3). Sheets with zero cells, such as Empty, are left out of the record. The file's
    // cells and sheets are sums over its sets: 3 + 1 = 4 in Fruit.
    counted.sets = {{1, 0, "apple", true, {{"Fruit", 3}, {"Empty", 0}}, {}},
                    {1, 2, "plum", true, {{"Fruit", 1}, {"Empty", 0}}, {{"Locked", 2, true}}}};
    // The broken formula becomes two warnings, a count line and a sheet!cell line. The
    // still-matching Locked cells add a third warning that names the protected sheet.
    counted.brokenFormulas = {{"Data", "A1", "=$'pear sheet'.a1"}};
    counted.brokenFormulaCount = 1;
    FileOutcome retried = okFile(2, "b.xlsx");
    retried.retried = true;
    retried.retryReason = "The office died.";
    const QList<FileOutcome> outcomes = {counted, retried,
                                         failedFile(3, "c.ods", "c.ods is broken")};

    // The tail shared by records of files that changed nothing: no cells, sheets, sets or
    // warnings.
    const QByteArray nothing = R"("dryRun":false,"cells":0,"sheets":{},"sets":[],"warnings":[]})";
    EXPECT_EQ(fileRecord(outcomes[0]).toJson(),
              R"({"type":"file","position":1,"input":"/in/a.ods","output":"/out/a.ods",)"
              R"("status":"ok","reason":null,"seconds":0.123,"retried":false,"route":"dispatch",)"
              R"("dryRun":false,"cells":4,"sheets":{"Fruit":4},"sets":[)"
              R"({"cells":3,"find":"apple","set":1,"sheets":{"Fruit":3},"stillMatching":{}},)"
              R"({"cells":1,"find":"plum","set":3,"sheets":{"Fruit":1},)"
              R"("stillMatching":{"Locked":2}}],"warnings":[)"
              R"("1 formula gives an error after the replacement:",)"
              R"("Data!A1: =$'pear sheet'.a1",)"
              R"j("2 cells still match \"plum\": Locked 2 (protected sheet)"]})j");
    // retryReason appears only in a retried record, between retried and route; the first record
    // has none.
    EXPECT_EQ(fileRecord(outcomes[1]).toJson(),
              R"({"type":"file","position":2,"input":"/in/b.xlsx","output":"/out/b.ods",)"
              R"("status":"ok","reason":null,"seconds":0.123,"retried":true,)"
              R"("retryReason":"The office died.","route":"dispatch",)" +
                  nothing);
    // A failed file has a null output and its first failure as the reason, where an ok file has a
    // null reason.
    EXPECT_EQ(fileRecord(outcomes[2]).toJson(),
              R"({"type":"file","position":3,"input":"/in/c.ods","output":null,)"
              R"("status":"failed","reason":"c.ods is broken","seconds":0.123,"retried":false,)"
              R"("route":"dispatch",)" +
                  nothing);
    // In the totals, ok counts the two written files, withWarnings the one with warnings, and
    // filesChanged the one with cells. Sets are summed across files with a files count, and
    // 12.3456 seconds rounds to 12.346.
    EXPECT_EQ(totalsRecord(outcomes, 12.3456).toJson(),
              R"({"type":"totals","files":3,"ok":2,"failed":1,"filesInterrupted":0,"skipped":0,)"
              R"("retried":1,"withWarnings":1,)"
              R"("cells":4,"filesChanged":1,"sets":[{"cells":3,"files":1,"find":"apple","set":1},)"
              R"({"cells":1,"files":1,"find":"plum","set":3}],"interrupted":null,)"
              R"("notProcessed":0,"seconds":12.346})");
}

TEST(ReportRecords, ARunEndedByASignalAndNamesSkippedBeforeIt) {
    // 5 of 300 listed files begun when SIGTERM came: 3 went through, 1
    // failed on its own before, 1 was at hand and given up; 2 names were
    // skipped before the run.
    FileOutcome atHand = failedFile(5, "e.ods", "The work with LibreOffice was interrupted.");
    // Leaves the interruption as its only failure.
    atHand.failures.removeLast();
    // The interrupted flag makes the status interrupted instead of failed.
    atHand.interrupted = true;
    const QList<FileOutcome> outcomes = {okFile(1, "a.ods"), okFile(2, "b.ods"),
                                         failedFile(3, "c.ods", "c.ods is broken"),
                                         okFile(4, "d.ods"), atHand};
    EXPECT_EQ(fileRecord(atHand).toJson(),
              R"({"type":"file","position":5,"input":"/in/e.ods","output":null,)"
              R"("status":"interrupted","reason":"The work with LibreOffice was interrupted.",)"
              R"("seconds":0.123,"retried":false,"route":"dispatch","dryRun":false,"cells":0,)"
              R"("sheets":{},"sets":[],"warnings":[]})");

    // A skipped name has no position and no route and zero seconds, and otherwise carries the
    // empty tail of a file record. The backslash in the name comes out doubled, as JSON escapes
    // it.
    EXPECT_EQ(skippedRecord("/in/bad\\xff.ods", "the name is not valid UTF-8").toJson(),
              R"({"type":"file","position":null,"input":"/in/bad\\xff.ods","output":null,)"
              R"("status":"skipped","reason":"the name is not valid UTF-8","seconds":0,)"
              R"("retried":false,"route":null,"dryRun":false,"cells":0,"sheets":{},"sets":[],)"
              R"("warnings":[]})");

    RunEnd end;
    end.skipped = 2;
    end.interruptedBy = "SIGTERM";
    end.notProcessed = 295;
    // files is the five outcomes plus the two skipped names, 7. The interrupted file counts in
    // filesInterrupted and not in failed. notProcessed is passed through as given, and 2 seconds
    // prints as a plain 2.
    EXPECT_EQ(totalsRecord(outcomes, 2, end).toJson(),
              R"({"type":"totals","files":7,"ok":3,"failed":1,"filesInterrupted":1,"skipped":2,)"
              R"("retried":0,"withWarnings":0,"cells":0,"filesChanged":0,"sets":[],)"
              R"("interrupted":"SIGTERM","notProcessed":295,"seconds":2})");
}

// Having no failures is not enough: a file that was not written is not ok, and its record gives
// the reason "not written".
TEST(ReportRecords, AFileStoredWithoutFailuresButNotMovedInPlaceFailed) {
    FileOutcome outcome = okFile(1, "a.ods");
    outcome.written = false;
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(fileRecord(outcome).value("reason").toString(), "not written");
}

// ListOrder releases outcomes by ascending position from 1 and holds each one until all lower
// positions have come.
TEST(ListOrder, HoldsBackWhatFinishedEarlyUntilTheGapIsFilled) {
    ListOrder order;
    EXPECT_EQ(positionsOf(order.take(okFile(2, "b"))), QList<int>{});
    EXPECT_EQ(positionsOf(order.take(okFile(3, "c"))), QList<int>{});
    EXPECT_EQ(positionsOf(order.take(okFile(1, "a"))), (QList<int>{1, 2, 3}));
    EXPECT_EQ(positionsOf(order.take(okFile(4, "d"))), QList<int>{4});
    EXPECT_EQ(positionsOf(order.take(okFile(7, "g"))), QList<int>{});
    EXPECT_EQ(positionsOf(order.take(okFile(6, "f"))), QList<int>{});
    // A run that stopped early: 5 never comes.
    EXPECT_EQ(positionsOf(order.rest()), (QList<int>{6, 7}));
    // Held outcomes are handed out once only.
    EXPECT_TRUE(order.rest().isEmpty());
}

TEST(RunReportFile, ListsFilesInListOrderAsSoonAsTheyAreNextAndEndsWithTheTotals) {
    QTemporaryDir root;
    const QString path = root.filePath("report.jsonl");
    // Reads the report back as lines and requires a final line feed, so a partly written last line
    // fails the test.
    const auto lines = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QByteArray> result = file.readAll().split('\n');
        EXPECT_EQ(result.takeLast(), QByteArray()); // every line ends with a line feed
        return result;
    };
    const QList<FileOutcome> outcomes = {okFile(1, "a.ods"), failedFile(2, "b.ods", "broken"),
                                         okFile(3, "c.ods")};
    {
        // Puts an older report at the same path; the check just after construction shows that
        // RunReport empties it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older report\n");
    }
    RunReport report(path);
    EXPECT_TRUE(lines().isEmpty());
    // Names skipped before the run come first.
    report.skipped("/in/bad\\xff.ods", "the name is not valid UTF-8");
    const QByteArray skipped =
        skippedRecord("/in/bad\\xff.ods", "the name is not valid UTF-8").toJson();
    EXPECT_EQ(lines(), QList<QByteArray>{skipped});
    // Position 2 finishes first and is held. It is written only when 1 arrives, and then both
    // lines appear together.
    report.fileDone(outcomes[1]);
    EXPECT_EQ(lines(), QList<QByteArray>{skipped}); // 1 is not through yet
    report.fileDone(outcomes[0]);
    EXPECT_EQ(lines(), (QList<QByteArray>{skipped, fileRecord(outcomes[0]).toJson(),
                                          fileRecord(outcomes[1]).toJson()}));
    report.fileDone(outcomes[2]);
    RunEnd end;
    end.skipped = 1;
    // finish writes the totals after every file line; all three files are already in, so nothing
    // is left held.
    report.finish(outcomes, 1.5, end);
    EXPECT_EQ(lines(),
              (QList<QByteArray>{skipped, fileRecord(outcomes[0]).toJson(),
                                 fileRecord(outcomes[1]).toJson(), fileRecord(outcomes[2]).toJson(),
                                 totalsRecord(outcomes, 1.5, end).toJson()}));
}

// The constructor throws at once, with a Failure naming the path and the system's reason, before
// any file is reported.
TEST(RunReportFile, AFolderThatCannotTakeTheReportIsRefusedAtOnce) {
    QTemporaryDir root;
    try {
        RunReport report(root.filePath("missing/report.jsonl"));
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "a report was opened in a missing folder";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), "The report file " +
                                             root.filePath("missing/report.jsonl") +
                                             " could not be written: No such file or directory.");
    }
}

// Each case is done, total, failed and seconds. Rate and time left show -- until a file is done.
// For example, 17 files in 2 s is 8.5 files/s, and the 183 files left take about 21.5 s, shown as
// 0:22. A rate of 10 or more drops the decimal (25 files/s), and 49999 files at 2 files/s gives
// 24999.5 s, shown as 6:56:40.
TEST(Progress, TellsDoneFailedRateAndTimeLeft) {
    const std::pair<Progress, QString> cases[] = {
        {{0, 200, 0, 0}, "0/200 files, 0 failed, -- files/s, -- left"},
        {{0, 200, 0, 3.5}, "0/200 files, 0 failed, -- files/s, -- left"},
        {{17, 200, 1, 2.0}, "17/200 files, 1 failed, 8.5 files/s, 0:22 left"},
        {{100, 200, 0, 4.0}, "100/200 files, 0 failed, 25 files/s, 0:04 left"},
        {{1, 50000, 0, 0.5}, "1/50000 files, 0 failed, 2.0 files/s, 6:56:40 left"},
        {{200, 200, 3, 31.0}, "200/200 files, 3 failed, 6.5 files/s, 0:00 left"},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(progressText(progress), text);
    // clockText rounds to whole seconds, gives minutes:seconds below an hour and adds hours from
    // 3600 on.
    EXPECT_EQ(clockText(59.6), "1:00");
    EXPECT_EQ(clockText(3599), "59:59");
    EXPECT_EQ(clockText(3600), "1:00:00");
}

TEST(Progress, TheLineIsDrawnOnATerminalOnlyAndWhenWanted) {
    int controller = -1;
    int terminal = -1;
    // openpty gives a real terminal for the display to draw on and a controller end from which the
    // drawn bytes can be read back.
    ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    std::FILE* onTerminal = ::fdopen(terminal, "w");
    ASSERT_NE(onTerminal, nullptr);
    // The terminal may hand the bytes over in pieces: read until `expected`
    // many came, or nothing more comes for a second.
    const auto readBack = [&](qsizetype expected) {
        QByteArray bytes;
        while (bytes.size() < expected) {
            // Waits up to 1000 ms for more data. A timeout or error ends the read with what came
            // so far, so missing bytes fail the comparison instead of hanging the test.
            pollfd ready{controller, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0)
                break;
            char chunk[4096];
            const ssize_t count = ::read(controller, chunk, sizeof chunk);
            if (count <= 0)
                break;
            bytes.append(chunk, count);
        }
        return bytes;
    };

    // The display is active only when it is asked for and its stream is a terminal.
    ProgressDisplay shown(onTerminal, true);
    EXPECT_TRUE(shown.isActive());
    shown.clear(); // nothing shown yet: nothing to clear
    shown.show("1/2 files");
    shown.show("2/2 files");
    shown.clear();
    // Each show starts with a carriage return and ends with erase-to-end-of-line, so a shorter
    // line leaves no old characters; clear writes just the return and the erase.
    const QByteArray drawn = "\r1/2 files\x1b[K\r2/2 files\x1b[K\r\x1b[K";
    EXPECT_EQ(readBack(drawn.size()), drawn);

    EXPECT_FALSE(ProgressDisplay(onTerminal, false).isActive()); // --quiet
    std::FILE* file = std::tmpfile();
    ProgressDisplay onFile(file, true);
    EXPECT_FALSE(onFile.isActive());
    onFile.show("1/2 files");
    // Nothing was written to the plain file: its position is still 0.
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
    // fclose also closes the terminal descriptor handed to fdopen, so only the controller is
    // closed by hand.
    std::fclose(onTerminal);
    ::close(controller);
}
